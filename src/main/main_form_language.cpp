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

void TMainForm::Translate()
{
    TVhForm::Translate();
    if (!VhLang)
        return;
    const TVhLang& L = *VhLang;
    // A fixed order: number 12 labels actHelp before miHelps.
    L.TranslateAction(actSave, 101);
    L.TranslateAction(actLoad, 103);
    L.TranslateAction(actCopy, 102);
    L.TranslateAction(actOpenWebsite, 177);
    ApplyOnlineButton();
    L.TranslateAction(actPrint, 115);
    L.TranslateAction(actStart, 64);
    L.TranslateAction(actStop, 65);
    L.TranslateAction(actReset, 67);
    L.TranslateAction(actLap, 99);
    L.TranslateMenuItem(miOptions, 104);
    L.TranslateMenuItem(miTimeFormat, 184);
    L.TranslateAction(actFullscreen, 123);
    btnExitFullScreen->setToolTip(L.GetText(124, QStringLiteral("Exit Full Screen")));
    btnExitFullScreen->setAccessibleName(btnExitFullScreen->toolTip());
    L.TranslateToolButton(tbAdd, 1);
    L.TranslateMenuItem(miStayOnTop, 59);
    L.TranslateMenuItem(miLanguage, 105);
    L.TranslateMenuItem(miMetronomeOn, 114);
    L.TranslateMenuItem(miShowFloatingWindow, 108);
    L.TranslateMenuItem(miGlobalShortcuts, 192);
    L.TranslateAction(actDelete, 3);
    L.TranslateAction(actUndo, 195);
    L.TranslateMenuItem(miMarkLaps, 193);
    L.TranslateMenuItem(miShowLapChart, 194);
    pbLapChart->setAccessibleName(L.GetText(203, QStringLiteral("Lap chart")));
    lblLapStats->setAccessibleName(L.GetText(202, QStringLiteral("Laps")));
    L.TranslateAction(actChangeTheme, 125);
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
    L.TranslateAction(actExit, 9);
    const QString help = L.GetText(12, QStringLiteral("Help"));
    // An installed copy is no portable one: only the layout that keeps its files beside it says so.
    actHelp->setText(mark + help +
                     (IsPortable() ? QStringLiteral(": Tickwell Portable ") : QStringLiteral(": Tickwell ")) +
                     GetAppVersion());
    actHelp->setToolTip(help);
    L.TranslateMenuItem(miFile, 13);
    L.TranslateMenuItem(miStopwatch, 57);
    L.TranslateMenuItem(miHelps, 12);
    // The hint says what the item says: there is no other text for it.
    const QString autostart = mark + TVhLang::FormatText(L.GetText(42, QStringLiteral("Run %1 at startup")),
                                                         {QStringLiteral("Tickwell")});
    actAutostart->setText(autostart);
    actAutostart->setToolTip(autostart);
    actAutostart->setStatusTip(autostart);
    L.TranslateAction(actDonate, 116);
    L.TranslateAction(actRate, 186);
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

void TMainForm::BuildLanguageMenu()
{
    if (VhLang)
        LoadSavedLanguage();
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    // By the languages' own names, as the chosen language sorts them ("Dansk" before
    // "Deutsch"); each item keeps its place in the list in its name.
    QList<qsizetype> order;
    for (qsizetype k = 0; k < VhLangList.size(); ++k)
        order.append(k);
    QCollator collator(LocaleFromLangId(static_cast<quint16>(VhLangId)));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(order.begin(), order.end(), [&collator](qsizetype a, qsizetype b) {
        return collator.compare(VhLangList[a].Name, VhLangList[b].Name) < 0;
    });
    for (qsizetype k : std::as_const(order)) {
        const TVhLangListItem& entry = VhLangList[k];
        // Names beginning with "??" mark unfinished translations: found, never offered.
        if (entry.Name.startsWith(QStringLiteral("??")))
            continue;
        QAction* item = miLanguage->addAction(entry.Name);
        item->setObjectName(QStringLiteral("miLanguage%1").arg(k));
        item->setCheckable(true);
        item->setData(entry.LangId); // the item's tag
        item->setChecked(entry.LangId == VhLangId);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { miLanguage1Click(item); });
    }
    miLanguage->menuAction()->setVisible(!VhLangList.isEmpty());
    SetMenuAccelerators(miLanguage, !UseManualHotkeys());
}

void TMainForm::miLanguage1Click(QAction* sender)
{
    if (!sender || !VhLang)
        return;
    sender->setChecked(true);
    ChooseLanguage(sender->data().toInt());
}
