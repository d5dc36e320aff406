// The main window's texts in the loaded language, and the language menu.
#include "main/main_form.h"

#include "main/lap_chart_view.h"
#include "platform/data_folder.h"
#include "shared/vh_languages.h"
#include "shared/vh_lib.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

namespace {
// A caption without its accelerator marks ("&&" stays a literal "&").
QString WithoutAccelerator(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

// The menu bar's accelerators: the first letter of each title not taken by an earlier one.
// Languages that mark their own (or none) keep their captions as they are.
void SetMenuAccelerators(QMenuBar* bar, bool automatic)
{
    QString taken;
    for (QAction* item : bar->actions()) {
        QString title = WithoutAccelerator(item->text()).replace(u'&', QStringLiteral("&&"));
        if (automatic) {
            for (qsizetype i = 0; i < title.size(); ++i) {
                const QChar c = title[i].toLower();
                if (title[i] == u'&') {
                    ++i;
                    continue;
                }
                if (c.isLetterOrNumber() && !taken.contains(c)) {
                    taken += c;
                    title.insert(i, u'&');
                    break;
                }
            }
        }
        item->setText(title);
    }
}
} // namespace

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
    L.TranslateAction(actChangeTheme, 125);
    const QString homePage = L.GetText(166, QStringLiteral("%1 Home Page"));
    for (auto [action, product] : {std::pair{actHomePage, "Tickwell"}, {actBellrise, "Bellrise"}}) {
        const QString text = TVhLang::FormatText(homePage, {QLatin1String(product)});
        action->setText(text);
        action->setToolTip(text);
    }
    // The button keeps the product's name; its hint follows the action.
    tbBellrise->setToolTip(actBellrise->toolTip());
    L.TranslateAction(actExit, 9);
    const QString help = L.GetText(12, QStringLiteral("Help"));
    // An installed copy is no portable one: only the layout that keeps its files beside it says so.
    actHelp->setText(help +
                     (IsPortable() ? QStringLiteral(": Tickwell Portable ") : QStringLiteral(": Tickwell ")) +
                     GetAppVersion());
    actHelp->setToolTip(help);
    L.TranslateMenuItem(miFile, 13);
    L.TranslateMenuItem(miStopwatch, 57);
    L.TranslateMenuItem(miHelps, 12);
    // The hint says what the item says: there is no other text for it.
    const QString autostart =
        TVhLang::FormatText(L.GetText(42, QStringLiteral("Run %1 at startup")), {QStringLiteral("Tickwell")});
    actAutostart->setText(autostart);
    actAutostart->setToolTip(autostart);
    actAutostart->setStatusTip(autostart);
    L.TranslateAction(actDonate, 116);
    L.TranslateAction(actRate, 186);
    TranslateExport();
    SetMenuAccelerators(menuBar(), !UseManualHotkeys());

    LapPrefix = actLap->text() + L.UnitSeparator;
    btnStart->setText(actStart->isEnabled() ? actStart->text() : actStop->text());
    btnReset->setText(btnResetAction->text());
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
    for (qsizetype k = 0; k < VhLangList.size(); ++k) {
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
}

void TMainForm::miLanguage1Click(QAction* sender)
{
    if (!sender || !VhLang)
        return;
    sender->setChecked(true);
    ChooseLanguage(sender->data().toInt());
}
