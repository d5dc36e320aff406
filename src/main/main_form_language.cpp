// The main window's texts in the loaded language, and the language menu.
#include "main/main_form.h"

#include "main/lap_chart_view.h"
#include "platform/data_folder.h"
#include "platform/system_language.h"
#include "shared/vh_languages.h"
#include "shared/vh_lib.h"

#include <QAction>
#include <QActionGroup>
#include <QCollator>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

// The texts that are one number each.
void TMainForm::TranslateItems(const TVhLang& L)
{
    const std::pair<QAction*, int> actions[] = {
        {actSave, 101},        {actLoad, 103},       {actCopy, 102},   {actOpenWebsite, 177},
        {actPrint, 115},       {actStart, 64},       {actStop, 65},    {actReset, 67},
        {actLap, 99},          {actFullscreen, 123}, {actDelete, 3},   {actUndo, 195},
        {actChangeTheme, 125}, {actExit, 9},         {actDonate, 116}, {actRate, 186},
    };
    for (const auto& [action, id] : actions)
        L.TranslateAction(action, id);
    const std::pair<QMenu*, int> menus[] = {
        {miFile, 13},        {miStopwatch, 57}, {miOptions, 104},
        {miTimeFormat, 184}, {miLanguage, 105}, {miHelps, 12},
    };
    for (const auto& [menu, id] : menus)
        L.TranslateMenuItem(menu, id);
    const std::pair<QAction*, int> items[] = {
        {miStayOnTop, 59},        {miMetronomeOn, 114}, {miShowFloatingWindow, 108},
        {miGlobalShortcuts, 192}, {miMarkLaps, 193},    {miShowLapChart, 194},
    };
    for (const auto& [item, id] : items)
        L.TranslateMenuItem(item, id);
    L.TranslateToolButton(tbAdd, 1);
}

void TMainForm::Translate()
{
    TVhForm::Translate();
    if (!VhLang)
        return;
    const TVhLang& L = *VhLang;
    TranslateItems(L);
    ApplyOnlineButton();
    btnExitFullScreen->setToolTip(L.GetText(124, QStringLiteral("Exit Full Screen")));
    btnExitFullScreen->setAccessibleName(btnExitFullScreen->toolTip());
    pbLapChart->setAccessibleName(L.GetText(203, QStringLiteral("Lap chart")));
    lblLapStats->setAccessibleName(L.GetText(202, QStringLiteral("Laps")));
    // A text that mixes a right-to-left language with a Latin name starts with a right-to-left
    // mark, so that wherever its direction is guessed from its first letter (a tooltip, a
    // screen reader) it still reads right to left.
    const QString mark = QGuiApplication::isRightToLeft() ? QString(QChar(0x200F)) : QString();
    const QString homePage = L.GetText(166, QStringLiteral("%1 Home Page"));
    for (auto [action, product] : {std::pair{actHomePage, "Tickwell"}, {actBellrise, "Bellrise"}}) {
        const QString text = mark + TVhLang::FormatText(homePage, {QLatin1String(product)});
        action->setText(text);
        action->setToolTip(text);
    }
    // The button keeps the product's name; its hint follows the action.
    tbBellrise->setToolTip(actBellrise->toolTip());
    const QString help = L.GetText(12, QStringLiteral("Help"));
    // An installed copy is no portable one: only the layout that keeps its files beside it says so.
    actHelp->setText(mark + help +
                     (IsPortable() ? QStringLiteral(": Tickwell Portable ") : QStringLiteral(": Tickwell ")) +
                     GetAppVersion());
    actHelp->setToolTip(help);
    // The hint says what the item says: there is no other text for it.
    const QString autostart = mark + TVhLang::FormatText(L.GetText(42, QStringLiteral("Run %1 at startup")),
                                                         {QStringLiteral("Tickwell")});
    actAutostart->setText(autostart);
    actAutostart->setToolTip(autostart);
    actAutostart->setStatusTip(autostart);
    TranslateExport();
    // The pop-up first: the Stopwatch menu's letter for Delete, which both show, wins.
    SetMenuAccelerators(pmMain, !UseManualHotkeys());
    SetMenuAccelerators(menuBar(), !UseManualHotkeys());

    LapPrefix = PlainCaption(actLap) + L.UnitSeparator;
    btnStart->setText(PlainCaption(actStart->isEnabled() ? actStart : actStop));
    btnReset->setText(PlainCaption(btnResetAction));
    setWindowTitle(CaptionText());
    LapsList.TextsChanged();
    ShowLapStats();
    UpdateToolbarThresholds();
}

namespace {
const char* const LanguageNameProperty = "tickwellLanguageName";
}

void TMainForm::BuildLanguageMenu()
{
    if (VhLang)
        LoadSavedLanguage();
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (qsizetype k = 0; k < VhLangList.size(); ++k) {
        const TVhLangListItem& entry = VhLangList[k];
        // Names beginning with "??" mark unfinished translations: found, never offered.
        if (entry.Name.startsWith(QStringLiteral("??")))
            continue;
        QAction* item = miLanguage->addAction(entry.Name);
        item->setObjectName(QStringLiteral("miLanguage%1").arg(k));
        item->setCheckable(true);
        item->setData(entry.LangId); // the item's tag
        item->setProperty(LanguageNameProperty, entry.Name);
        item->setChecked(entry.LangId == VhLangId);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { miLanguage1Click(item); });
    }
    miLanguage->menuAction()->setVisible(!VhLangList.isEmpty());
    SetMenuAccelerators(miLanguage, !UseManualHotkeys());
    // By the languages' own names, as the chosen language sorts them ("Dansk" before
    // "Deutsch"), once the menu is first opened: the collation tables cost a running
    // stopwatch two megabytes it would otherwise never need.
    connect(
        miLanguage, &QMenu::aboutToShow, this,
        [this] {
            QList<QAction*> items = miLanguage->actions();
            QCollator collator(LocaleFromLangId(static_cast<quint16>(VhLangId)));
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            // The list's own order among equals, as the items were added in it.
            std::stable_sort(items.begin(), items.end(), [&collator](const QAction* a, const QAction* b) {
                return collator.compare(a->property(LanguageNameProperty).toString(),
                                        b->property(LanguageNameProperty).toString()) < 0;
            });
            for (QAction* item : std::as_const(items)) {
                miLanguage->removeAction(item);
                miLanguage->addAction(item);
            }
            SetMenuAccelerators(miLanguage, !UseManualHotkeys());
        },
        Qt::SingleShotConnection);
}

void TMainForm::miLanguage1Click(QAction* sender)
{
    if (!sender || !VhLang)
        return;
    sender->setChecked(true);
    ChooseLanguage(sender->data().toInt());
}
