// What the laps tell at a glance: the fastest and slowest lap marked in the list, a line of
// statistics under it, and the small chart above it. All three are worked out from the laps
// when they change (core/lap_stats, core/lap_chart), never while the readout ticks.
#include "main/main_form.h"

#include "main/lap_chart_view.h"
#include "settings/settings_schema.h"
#include "shared/vh_languages.h"
#include "shared/vh_lib.h"
#include "shared/vh_theme.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

namespace {
void WriteOption(const TSetting<bool>& setting, bool value)
{
    try {
        setting.Write(AppIni, value);
    } catch (const std::exception& e) {
        HandleBackgroundError(e);
    }
}

// Below this many rows of laps the panel keeps its room for the list.
constexpr int RowsBeforeSummary = 2;
} // namespace

void TMainForm::LapsChanged()
{
    lapStatsKeeper_.Reset(Watch.Laps);
    LapsTold(false);
}

void TMainForm::LapTaken()
{
    // Laps changed by any other road since the last telling are taken whole.
    if (lapStatsKeeper_.Stats().count + 1 != Watch.Laps.size()) {
        LapsChanged();
        return;
    }
    lapStatsKeeper_.Append(Watch.Laps.constLast());
    LapsTold(true);
}

void TMainForm::LapsTold(bool oneMore)
{
    const TLapStats old = LapStats;
    LapStats = lapStatsKeeper_.Stats();
    if (old.fastestLap != LapStats.fastestLap || old.slowestLap != LapStats.slowestLap)
        LapsList.MarksChanged({old.fastestLap, old.slowestLap, LapStats.fastestLap, LapStats.slowestLap});
    if (miShowLapChart->isChecked()) {
        if (oneMore && pbLapChart->LapCount() + 1 == Watch.Laps.size())
            pbLapChart->AddLap(Watch.Laps.constLast(), LapStats);
        else
            pbLapChart->SetLaps(Watch.Laps, LapStats);
    }
    ShowLapStats();
}

QString TMainForm::LapStatsText() const
{
    const TLapStatsWords words{
        LangText(202, QStringLiteral("Laps")),    LangText(199, QStringLiteral("Average")),
        LangText(200, QStringLiteral("Median")),  LangText(197, QStringLiteral("Fastest")),
        LangText(198, QStringLiteral("Slowest")), LangText(201, QStringLiteral("Spread")),
    };
    return LapStatsLine(LapStats, words, [this](double d) { return FormatElapsed(d); });
}

void TMainForm::ShowLapStats()
{
    const QString text = LapStatsText();
    // A reader reads the line as the label's text; its name stays put, so a lap does not
    // read as a name change of a second readout.
    lblLapStats->setText(text);
    FitLapSummary();
}

void TMainForm::FitLapSummary()
{
    const int room = pnlLaps->height() - RowsBeforeSummary * LapsList.Metrics().RowHeight;
    const int chartHeight = ScaleDpi(44);
    const bool chart = miShowLapChart->isChecked() && LapStats.count >= 2 && room >= chartHeight;
    pbLapChart->setFixedHeight(chartHeight);
    pbLapChart->setVisible(chart);
    const int left = room - (chart ? chartHeight : 0);
    const int width = pnlLaps->width() - 8; // the panel's left and right margins
    const QString text = lblLapStats->text();
    const bool fits = !text.isEmpty() && left >= lblLapStats->sizeHint().height() &&
                      lblLapStats->fontMetrics().horizontalAdvance(text) <= width;
    lblLapStats->setVisible(fits);
}

TLapMark TMainForm::LapMarkOf(int lapIndex) const
{
    if (!miMarkLaps->isChecked())
        return TLapMark::None;
    if (lapIndex == LapStats.fastestLap)
        return TLapMark::Fastest;
    if (lapIndex == LapStats.slowestLap)
        return TLapMark::Slowest;
    return TLapMark::None;
}

QString TMainForm::LapMarkText(TLapMark mark) const
{
    switch (mark) {
    case TLapMark::Fastest:
        return LangText(197, QStringLiteral("Fastest"));
    case TLapMark::Slowest:
        return LangText(198, QStringLiteral("Slowest"));
    case TLapMark::None:
        break;
    }
    return {};
}

void TMainForm::miMarkLapsClick()
{
    WriteOption(Settings::MarkLaps, miMarkLaps->isChecked());
    LapsList.MarksChanged({LapStats.fastestLap, LapStats.slowestLap});
    lbAlarmView->viewport()->update();
}

void TMainForm::miShowLapChartClick()
{
    WriteOption(Settings::ShowLapChart, miShowLapChart->isChecked());
    // The chart keeps no copy of the laps while it is off.
    pbLapChart->SetLaps(miShowLapChart->isChecked() ? Watch.Laps : QList<double>(), LapStats);
    FitLapSummary();
}

void TMainForm::ApplyLapChartColors()
{
    if (HighContrast) {
        const QPalette p = QApplication::palette();
        pbLapChart->SetColors({p.color(QPalette::Base), p.color(QPalette::Mid), p.color(QPalette::Highlight),
                               p.color(QPalette::Text), p.color(QPalette::Text)});
    } else if (IsLightTheme()) {
        pbLapChart->SetColors({VhTheme.Normal.GradientTop, QColor(138, 155, 176), QColor(27, 122, 53),
                               QColor(179, 38, 30), QColor(40, 40, 40)});
    } else {
        pbLapChart->SetColors({VhTheme.Normal.GradientTop, QColor(96, 110, 128), QColor(86, 190, 112),
                               QColor(232, 96, 88), Qt::white});
    }
    QPalette label = lblLapStats->palette();
    label.setColor(QPalette::WindowText, HighContrast ? QApplication::palette().color(QPalette::WindowText)
                                         : IsLightTheme() ? QColor(51, 51, 51)
                                                          : QColor(204, 204, 204));
    lblLapStats->setPalette(label);
}
