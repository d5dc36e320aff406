// The main window's texts in the loaded language, and the language menu.
#include "main/main_form.h"

#include "main/laps_view.h"
#include "shared/vh_languages.h"
#include "shared/vh_lib.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

void TMainForm::Translate()
{
    TVhForm::Translate();
    if (!VhLang)
        return;
    const TVhLang& L = *VhLang;
    const std::pair<QAction*, int> actions[] = {
        {actSave, 101}, {actLoad, 103},        {actCopy, 102}, {actOpenWebsite, 177}, {actPrint, 115},
        {actStart, 64}, {actStop, 65},         {actReset, 67}, {actLap, 99},          {actFullscreen, 123},
        {actDelete, 3}, {actChangeTheme, 125}, {actExit, 9},   {actDonate, 116},      {actRate, 186},
    };
    for (const auto& [action, id] : actions)
        L.TranslateAction(action, id);
    L.TranslateMenuItem(miOptions, 104);
    L.TranslateMenuItem(miTimeFormat, 184);
    btnExitFullScreen->setToolTip(L.GetText(124, QStringLiteral("Exit Full Screen")));
    L.TranslateToolButton(tbAdd, 1);
    L.TranslateMenuItem(miStayOnTop, 59);
    L.TranslateMenuItem(miLanguage, 105);
    L.TranslateMenuItem(miMetronomeOn, 114);
    L.TranslateMenuItem(miShowFloatingWindow, 108);
    const QString homePage = L.GetText(166, QStringLiteral("%1 Home Page"));
    for (auto [action, product] : {std::pair{actHomePage, "Tickwell"}, {actBellrise, "Bellrise"}}) {
        const QString text = TVhLang::FormatText(homePage, {QLatin1String(product)});
        action->setText(text);
        action->setToolTip(text);
    }
    tbBellrise->setToolTip(actBellrise->toolTip());
    const QString help = L.GetText(12, QStringLiteral("Help"));
    actHelp->setText(help + QStringLiteral(": Tickwell Portable ") + GetAppVersion());
    actHelp->setToolTip(help);
    L.TranslateMenuItem(miFile, 13);
    L.TranslateMenuItem(miStopwatch, 57);
    L.TranslateMenuItem(miHelps, 12);
    actAutostart->setText(
        TVhLang::FormatText(L.GetText(42, actAutostart->text()), {QStringLiteral("Tickwell")}));

    LapPrefix = actLap->text() + L.UnitSeparator;
    btnStart->setText(actStart->isEnabled() ? actStart->text() : actStop->text());
    btnReset->setText(btnResetAction->text());
    setWindowTitle(CaptionText());
    lbAlarmView->viewport()->update();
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
