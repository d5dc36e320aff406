// What the laps tell in the window: the fastest and slowest marks (painted and said), the
// statistics line, the chart, the spreadsheet file and the printable page, and undo of a reset
// or a deletion, also after a restart. A fake clock; a real "Data.ini" and real files.
#include "core/date_time.h"
#include "core/results_text.h"
#include "core/text_lines.h"
#include "main/lap_chart_view.h"
#include "main/laps_view.h"
#include "main/main_form.h"
#include "platform/shell_open.h"
#include "settings/app_ini.h"
#include "support/fakes/fake_shell_open.h"
#include "support/main_form_access.h"
#include "support/main_form_fixture.h"
#include "support/temp_files.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <gtest/gtest.h>
#include <vector>

namespace {
struct LapStory : TMainFormFixture {
    LapStory()
        : TMainFormFixture(
              {.store = TTestStore::File,
               .settings = [](TAppIni& store) { store.WriteBool(QStringLiteral("FirstStarted"), true); },
               .prepare =
                   [this](TMainForm& f) {
                       Access(f).ChooseFile() = [this, &f](const TMainFormTestAccess::TFileDialogState&,
                                                           bool) {
                           Access(f).ChosenFilter() = nextFilter;
                           return nextFile;
                       };
                       Access(f).ShowError() = [this](const QString& text) { errors << text; };
                   }})
    {
    }
    QString nextFile;
    int nextFilter = 0;
    QStringList errors;

    QString Path(const QString& name) const { return around.Folder().filePath(name); }
    // Starts (when clear or stopped) and takes a lap after each of these.
    void Laps(const std::vector<qint64>& lapsMs)
    {
        if (!Access(*form).Watch().Running)
            Access(*form).actStartExecute();
        for (qint64 ms : lapsMs) {
            Pass(ms);
            Access(*form).actLapExecute();
        }
    }
    void Stop(qint64 ms)
    {
        Pass(ms);
        Access(*form).actStopExecute();
    }
    // "F2 S3": the lap numbers whose rows say they are the fastest and the slowest.
    QString Marks()
    {
        QStringList marks;
        TLapsList& list = Access(*form).LapsList();
        const int rows = list.Model()->rowCount();
        for (int row = rows - 1; row >= 0; --row) {
            // What accessibility reads: the model's display text.
            const QString text = list.Model()->data(list.Model()->index(row, 0), Qt::DisplayRole).toString();
            const QString number = QString::number(rows - row);
            if (text.endsWith(QStringLiteral("Fastest")))
                marks << QStringLiteral("F") + number;
            if (text.endsWith(QStringLiteral("Slowest")))
                marks << QStringLiteral("S") + number;
        }
        return marks.join(u' ');
    }
    QList<qint64> LapTotals()
    {
        QList<qint64> out;
        for (double total : Access(*form).Watch().Laps)
            out << RoundToMs(total);
        return out;
    }
    qint64 TotalMs() { return RoundToMs(Access(*form).Watch().Total()); }
    QAction* Undo() { return Find<QAction>(*form, "actUndo"); }
    TLapsView* lbAlarmView() { return Find<TLapsView>(*form, "lbAlarmView"); }
};

// --- marks -----------------------------------------------------------------------------------

struct MarksCase {
    const char* name;
    std::vector<qint64> lapsMs;
    int deleteLap; // lap number to delete afterwards; 0: none
    const char* marks;
};
void PrintTo(const MarksCase& c, std::ostream* os)
{
    *os << c.name;
}
class LapMarks : public LapStory, public ::testing::WithParamInterface<MarksCase> {};

TEST_P(LapMarks, MarkTheFastestAndSlowestFromThreeLapsOn)
{
    const MarksCase& c = GetParam();
    CreateForm();
    Laps(c.lapsMs);
    if (c.deleteLap > 0) {
        const auto rows = static_cast<int>(c.lapsMs.size());
        lbAlarmView()->SetItemIndex(rows - c.deleteLap);
        Access(*form).actDeleteExecute();
    }
    EXPECT_EQ(Marks(), QString::fromLatin1(c.marks));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LapMarks,
    ::testing::Values(MarksCase{"TwoLapsCarryNone", {4000, 6000}, 0, ""},
                      MarksCase{"ThreeLaps", {5000, 3000, 8000}, 0, "F2 S3"},
                      MarksCase{"TiesMarkTheEarliest", {5000, 3000, 3000, 8000, 8000}, 0, "F2 S4"},
                      // Laps 5, 3, 8, 6 s; without lap 2 the next lap takes in its time: 5, 11, 6.
                      MarksCase{"DeletingTheFastest", {5000, 3000, 8000, 6000}, 2, "F1 S2"},
                      MarksCase{"DeletingDownToTwoLaps", {5000, 3000, 8000}, 3, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LapStory, MarksFollowALoadAndGoWithAResetOrTheOption)
{
    CreateForm();
    TResultsValues v;
    v.lapPrefix = QStringLiteral("Lap ");
    v.lap = 1000 / MsPerDay;
    v.total = 19000 / MsPerDay;
    v.laps = {9000 / MsPerDay, 11000 / MsPerDay, 18000 / MsPerDay}; // laps of 9, 2 and 7 s
    WriteBytes(Path(QStringLiteral("in.txt")), EncodeResultsFile(BuildResultsLines(v, QStringLiteral(":"))));
    nextFile = Path(QStringLiteral("in.txt"));
    Find<QAction>(*form, "actLoad")->trigger();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(Marks(), QStringLiteral("S1 F2"));

    Find<QAction>(*form, "miMarkLaps")->trigger();
    EXPECT_EQ(Marks(), QString());
    EXPECT_FALSE(around.Store().ReadBool(QStringLiteral("MarkLaps"), true)) << "saved at once";
    Restart();
    EXPECT_FALSE(Find<QAction>(*form, "miMarkLaps")->isChecked());
    Find<QAction>(*form, "miMarkLaps")->trigger();
    EXPECT_EQ(Marks(), QStringLiteral("S1 F2")) << "the restored laps are marked again";

    Access(*form).actResetExecute();
    EXPECT_EQ(Marks(), QString());
    EXPECT_EQ(Access(*form).LapStats().count, 0);
}

// --- statistics line and chart ---------------------------------------------------------------

TEST_F(LapStory, TheStatisticsLineShowsFromTwoLapsWhereThePanelHasRoom)
{
    CreateForm(true);
    auto* line = Find<QLabel>(*form, "lblLapStats");
    Laps({3000});
    EXPECT_FALSE(line->isVisibleTo(form.get()));
    Laps({5000});
    EXPECT_TRUE(line->isVisibleTo(form.get()));
    EXPECT_EQ(line->text(),
              QStringLiteral("Laps: 2 · Average 00:04.00 · Median 00:04.00 · Fastest 00:03.00 · "
                             "Slowest 00:05.00 · Spread 00:01.41"));
    // The time format is the readout's.
    Access(*form).miTimeFormatClick(Find<QAction>(*form, "miTimeFormat3"));
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("Laps: 2 · Average 00:04 ·")))
        << line->text().toStdString();

    // A laps panel cut to two rows keeps its room for the list.
    Access(*form).SetLapsHeight(2 * Access(*form).LapsList().Metrics().RowHeight);
    EXPECT_FALSE(line->isVisibleTo(form.get()));
    Access(*form).SetLapsHeight(300);
    EXPECT_TRUE(line->isVisibleTo(form.get()));
}

TEST_F(LapStory, TheChartIsAnOptionAndFollowsTheLapsNotTheClock)
{
    CreateForm(true);
    Access(*form).SetLapsHeight(300);
    auto* chart = Find<TLapChartView>(*form, "pbLapChart");
    Laps({5000, 3000, 8000, 4000});
    EXPECT_FALSE(chart->isVisibleTo(form.get())) << "off by default";
    Find<QAction>(*form, "miShowLapChart")->trigger();
    EXPECT_TRUE(around.Store().ReadBool(QStringLiteral("ShowLapChart"), false));
    ASSERT_TRUE(chart->isVisibleTo(form.get()));
    ASSERT_EQ(chart->Columns().size(), 4);
    EXPECT_EQ(chart->FastestColumn(), 1);
    EXPECT_EQ(chart->SlowestColumn(), 2);
    // Display updates leave the chart's bars alone; a lap rebuilds them.
    const auto* before = chart->Columns().constData();
    Pass(1000);
    Pass(1000);
    EXPECT_EQ(chart->Columns().constData(), before);
    Laps({500}); // 2.5 s with the passes before it
    EXPECT_EQ(chart->Columns().size(), 5);
    EXPECT_EQ(chart->FastestColumn(), 4);
}

// The window keeps what the laps tell up to date lap by lap; after a deletion in between, and
// with the chart switched on midway, it still tells what the laps taken whole tell.
TEST_F(LapStory, LapByLapTheSummaryAndChartAreThoseOfAllTheLaps)
{
    CreateForm(true);
    Access(*form).SetLapsHeight(300);
    auto* chart = Find<TLapChartView>(*form, "pbLapChart");
    const auto expectWhole = [&](const char* when) {
        const QList<double>& totals = Access(*form).Watch().Laps;
        const TLapStats whole = ComputeLapStats(totals);
        const TLapStats& shown = Access(*form).LapStats();
        EXPECT_EQ(shown.count, whole.count) << when;
        EXPECT_EQ(shown.median, whole.median) << when;
        EXPECT_EQ(shown.spread, whole.spread) << when;
        EXPECT_EQ(shown.fastestLap, whole.fastestLap) << when;
        EXPECT_EQ(shown.slowestLap, whole.slowestLap) << when;
        const QList<TLapChartColumn> columns = LapChartColumns(LapDurations(totals), chart->width() - 4);
        ASSERT_EQ(chart->Columns().size(), columns.size()) << when;
        for (qsizetype c = 0; c < columns.size(); ++c)
            ASSERT_EQ(chart->Columns()[c].high, columns[c].high) << when << ", column " << c;
    };
    std::vector<qint64> lapsMs;
    for (int i = 0; i < 40; ++i)
        lapsMs.push_back(1000 + (i * 7919) % 3000);
    Laps(lapsMs);
    Find<QAction>(*form, "miShowLapChart")->trigger();
    Laps(lapsMs);
    Laps(lapsMs);
    expectWhole("after 120 laps");
    lbAlarmView()->SetItemIndex(5);
    Access(*form).actDeleteExecute();
    Laps({400, 9000});
    expectWhole("after a deletion and two laps");
}

// --- the spreadsheet file and the page -------------------------------------------------------

TEST_F(LapStory, SaveToFileWritesASpreadsheetWhenItsTypeOrExtensionIsChosen)
{
    CreateForm();
    Access(*form).LapPrefix() = QStringLiteral("Lap, \"A\" ");
    Laps({30250, 40000});
    Stop(500);
    const QByteArray expected = "\xEF\xBB\xBFNumber,Name,Lap time,Total time,Lap (s),Total (s)\r\n"
                                "1,\"Lap, \"\"A\"\" 1\",00:30.25,00:30.25,30.250,30.250\r\n"
                                "2,\"Lap, \"\"A\"\" 2\",00:40.00,01:10.25,40.000,70.250\r\n";
    nextFile = Path(QStringLiteral("laps.CSV"));
    Find<QAction>(*form, "actSave")->trigger();
    EXPECT_EQ(ReadBytes(nextFile), expected);

    // The spreadsheet type chosen, no extension typed: ".csv" is added.
    nextFile = Path(QStringLiteral("picked"));
    nextFilter = 1;
    Find<QAction>(*form, "actSave")->trigger();
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("picked.csv"))), expected);
    // The text type stays the results text, byte for byte.
    nextFile = Path(QStringLiteral("plain"));
    nextFilter = 0;
    Find<QAction>(*form, "actSave")->trigger();
    Access(*form).BuildResultsText();
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("plain.txt"))), EncodeResultsFile(Access(*form).ResultLines()));
    Access(*form).ResultLines().clear();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(LapStory, ThePrintablePageCarriesTheStatisticsAndTheChart)
{
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", around.Folder().path().toUtf8());
    TFakeShellOpenService shell;
    SetShellOpenService(&shell);
    CreateForm();
    Laps({5000, 3000, 8000});
    Stop(1000);
    Access(*form).WriteHtmlPage();
    const QString html = QString::fromUtf8(ReadBytes(Access(*form).HtmlPageFileName()));
    SetShellOpenService(nullptr);
    qputenv("HOME", home);
    EXPECT_TRUE(html.contains(Find<QLabel>(*form, "lblLapStats")->text().toHtmlEscaped()));
    EXPECT_EQ(html.count(QStringLiteral("<svg")), 1);
    EXPECT_TRUE(html.contains(QStringLiteral(">Fastest 00:03.00</text>")));
    EXPECT_TRUE(html.contains(QStringLiteral(">Slowest 00:08.00</text>")));
}

// --- undo ------------------------------------------------------------------------------------

TEST_F(LapStory, UndoOfAResetBringsTheStoppedRunBackAndItsFileGoes)
{
    CreateForm();
    EXPECT_FALSE(Undo()->isEnabled()) << "nothing to undo yet";
    Access(*form).actUndoExecute();
    EXPECT_TRUE(Access(*form).Watch().IsClear);

    Laps({5000, 3000});
    Stop(2000);
    const QList<qint64> laps = LapTotals();
    Access(*form).actResetExecute();
    ASSERT_TRUE(Undo()->isEnabled());
    const QString kept = Access(*form).PreviousRunFileName();
    EXPECT_EQ(QFileInfo(kept).absolutePath(), QFileInfo(around.StorePath()).absolutePath());
    // The run on disk is in the results file's format.
    EXPECT_EQ(SplitLines(DecodeResultsFile(ReadBytes(kept))),
              (QStringList{"Lap 3\t00:00:02.000\t00:00:10.000", "Lap 2\t00:00:03.000\t00:00:08.000",
                           "Lap 1\t00:00:05.000\t00:00:05.000"}));

    Pass(60000);
    Undo()->trigger(); // Ctrl+Z's action, through the command road
    EXPECT_FALSE(Access(*form).Watch().IsClear);
    EXPECT_FALSE(Access(*form).Watch().Running);
    EXPECT_EQ(TotalMs(), 10000);
    EXPECT_EQ(RoundToMs(Access(*form).Watch().LapTime()), 2000);
    EXPECT_EQ(LapTotals(), laps);
    EXPECT_EQ(Readout(), QStringLiteral("00:10.00"));
    EXPECT_EQ(Marks(), QString()) << "two laps";
    EXPECT_FALSE(Undo()->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(kept));
}

TEST_F(LapStory, UndoOfARunningResetResumesWithTheTimeSinceCounted)
{
    CreateForm();
    Laps({5000});
    Pass(1000);
    // The reset command of a running stopwatch (a command message or switch) stops and clears.
    Access(*form).actResetExecute();
    EXPECT_FALSE(Access(*form).Watch().Running);
    clock.AdvanceMs(30000);
    Access(*form).actUndoExecute();
    EXPECT_TRUE(Access(*form).Watch().Running);
    Pass(0);
    EXPECT_EQ(TotalMs(), 36000);
    EXPECT_EQ(RoundToMs(Access(*form).Watch().LapTime()), 31000);
    Access(*form).actStopExecute();
}

TEST_F(LapStory, UndoOfADeletionBringsTheLapBackSelectedUntilTheNextChange)
{
    CreateForm();
    Laps({5000, 3000, 8000});
    Pass(1000);
    lbAlarmView()->SetItemIndex(1); // lap 2
    Access(*form).actDeleteExecute();
    ASSERT_EQ(LapTotals(), (QList<qint64>{5000, 16000}));
    EXPECT_EQ(Marks(), QString());
    ASSERT_TRUE(Undo()->isEnabled());
    Access(*form).actUndoExecute();
    EXPECT_EQ(LapTotals(), (QList<qint64>{5000, 8000, 16000}));
    EXPECT_EQ(lbAlarmView()->ItemIndex(), 1);
    EXPECT_EQ(Marks(), QStringLiteral("F2 S3"));
    EXPECT_EQ(RoundToMs(Access(*form).Watch().LapTime()), 1000);

    // A new lap is a change: what a deletion took no longer comes back.
    lbAlarmView()->SetItemIndex(0);
    Access(*form).actDeleteExecute();
    Laps({2000});
    EXPECT_FALSE(Undo()->isEnabled());
    Access(*form).actStopExecute();
}

TEST_F(LapStory, AResetRunSurvivesARestartAndAStartEndsIt)
{
    CreateForm();
    Laps({5000, 3000, 8000});
    Stop(1500);
    Access(*form).actResetExecute();
    const QString kept = Access(*form).PreviousRunFileName();
    Restart(); // as after a crash right after the reset, or closing the program
    ASSERT_TRUE(Access(*form).Watch().IsClear);
    ASSERT_TRUE(Undo()->isEnabled());
    Access(*form).actUndoExecute();
    EXPECT_EQ(TotalMs(), 17500);
    EXPECT_EQ(RoundToMs(Access(*form).Watch().LapTime()), 1500);
    EXPECT_EQ(LapTotals(), (QList<qint64>{5000, 8000, 16000}));
    EXPECT_EQ(Marks(), QStringLiteral("F2 S3"));
    EXPECT_FALSE(QFileInfo::exists(kept));

    // Another reset keeps the run again; a start is a change and drops it, on disk too.
    Access(*form).actResetExecute();
    ASSERT_TRUE(QFileInfo::exists(kept));
    Access(*form).actStartExecute();
    EXPECT_FALSE(Undo()->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(kept));
    Access(*form).actStopExecute();
    Restart();
    EXPECT_FALSE(Undo()->isEnabled());
}
} // namespace
