// The web actions and the developer's screenshot command. The addresses are built by
// shared/vh_web, opened by ShellOpen; the screenshots are main/screenshot_tour's.
#include "main/main_form.h"

#include "floating/floating_form.h"
#include "main/screenshot_tour.h"
#include "shared/vh_languages.h"
#include "shared/vh_lib.h"
#include "shared/vh_web.h"

#include <QAction>

namespace {
// The query of the maker's addresses; plain English before any language is loaded.
QString MakerQuery()
{
    static const TVhLang english;
    return (VhLang ? *VhLang : english).WebQuery(true);
}
} // namespace

void TMainForm::actHomePageExecute()
{
    ShellOpen(ProductSiteUrl() + MakerQuery());
}

void TMainForm::actHelpExecute()
{
    ShellOpen(ProductSiteUrl() + QStringLiteral("online/") + MakerQuery());
}

void TMainForm::actDonateExecute()
{
    ShellOpen(ProductSiteUrl() + QStringLiteral("donate/") + MakerQuery());
}

void TMainForm::actBellriseExecute()
{
    ShellOpen(SiblingSiteUrl(QStringLiteral("advanced-stopwatch/") + MakerQuery()));
}

void TMainForm::actRateExecute()
{
    ShellOpen(StoreReviewUrl());
}

void TMainForm::actOpenWebsiteExecute()
{
    if (!VhLang)
        return;
    const bool running = !actStart->isEnabled();
    const qint64 elapsedMs = Watch.IsClear || running ? 0 : RoundToMs(Watch.StopStamp - Watch.StartStamp);
    // The engine counts in UTC-based stamps; the site reads local time.
    ShellOpen(VhLang->OnlineStopwatchUrl(running, LocalFromUtcStamp(Watch.StartStamp), elapsedMs, Watch.Laps,
                                         TimeFormat, IsLightTheme()));
}

void TMainForm::ApplyOnlineButton()
{
    const bool show = VhLang && VhLang->ShowOnlineButton();
    if (actOpenWebsite->isVisible() == show)
        return;
    actOpenWebsite->setVisible(show);
    UpdateToolbarThresholds(); // the text buttons' room changed
}

void TMainForm::actCreateScreenshotsExecute()
{
    TScreenshotTour tour;
    tour.MainWindow = this;
    tour.FloatingWindow = FloatingForm.get();
    tour.SetLightTheme = [this](bool light) { SetLightTheme(light); };
    tour.Folder = ScreenshotFolder();
    CreateScreenshots(tour);
}
