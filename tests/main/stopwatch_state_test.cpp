#include "main/laps_view.h"
#include "main/main_form.h"
#include "platform/file_store.h"
#include "settings/app_ini.h"
#include "settings/instance.h"
#include "support/main_form_access.h"
#include "support/main_form_fixture.h"
#include "support/temp_files.h"
#include "support/wait.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
constexpr qint64 Hour = 3600000;

// Each "run" is a main window on a store freshly opened from the file, as a new process has.
// A window numbers itself from the copies it finds: SetInstanceNumber(n) before a run stands
// for n - 1 copies running.
struct SavedState : TMainFormFixture {
    SavedState()
        : TMainFormFixture(
              {.store = TTestStore::File, .copies = CopiesBelowOwnNumber, .createInSetUp = false})
    {
    }
    const QTemporaryDir& dir = around.Folder();
    QString path = around.StorePath(); // where the next run's store is
    TAppIni& ini = around.Store();
    TLocaleScope locale{QLocale(QLocale::English, QLocale::UnitedStates)};

    // Ends the current run (the window's destroy handler saves) and starts a new one.
    void Run()
    {
        form.reset();
        around.ReopenStore(path);
        CreateForm();
    }
    QString LapReadout() const { return Find<TReadoutLabel>(*form, "lblTimeLap")->text(); }
};

TEST_F(SavedState, AStoppedWatchComesBackAnHourLaterAtTheSameValue)
{
    Run();
    Access(*form).actStartExecute();
    Pass(60000);
    Access(*form).actLapExecute();
    Pass(23450);
    Access(*form).actStopExecute();
    ASSERT_EQ(Readout(), QStringLiteral("01:23.45"));

    clock.AdvanceMs(Hour);
    Run();
    EXPECT_EQ(Readout(), QStringLiteral("01:23.45"));
    EXPECT_EQ(LapReadout(), QStringLiteral("00:23.45"));
    EXPECT_EQ(Access(*form).Watch().Laps.size(), 1);
    EXPECT_TRUE(Find<QAction>(*form, "actStart")->isEnabled());
    EXPECT_TRUE(Find<QAction>(*form, "actReset")->isEnabled());
    Access(*form).actStartExecute();
    Pass(1000);
    EXPECT_EQ(Readout(), QStringLiteral("01:24.45"));
}

TEST_F(SavedState, ARunningWatchCountsOnByTheClosedTime)
{
    Run();
    Access(*form).actStartExecute();
    Pass(60000);
    Access(*form).actLapExecute();
    Pass(23450);

    clock.AdvanceMs(Hour);
    Run();
    EXPECT_FALSE(Find<QAction>(*form, "actStart")->isEnabled());
    EXPECT_EQ(Readout(), QStringLiteral("01:01:23.45"));
    EXPECT_EQ(LapReadout(), QStringLiteral("01:00:23.45"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("01:01:23 - Tickwell"));
}

TEST_F(SavedState, TheClockSetBackWhileRunningLosesNoLapAndNoTotal)
{
    Run();
    Access(*form).actStartExecute();
    Pass(60000);
    Access(*form).actLapExecute();
    clock.AdvanceMs(-Hour);
    Pass(5000);
    Access(*form).actLapExecute();
    Pass(23450);
    Access(*form).actLapExecute();
    Pass(1000);
    Access(*form).actStopExecute();
    const QList<double> laps = Access(*form).Watch().Laps;
    const QString total = Readout(), lap = LapReadout();
    ASSERT_EQ(laps.size(), 3);

    clock.AdvanceMs(Hour);
    Run();
    EXPECT_EQ(Access(*form).Watch().Laps.size(), 3);
    for (qsizetype i = 0; i < laps.size(); ++i)
        EXPECT_EQ(RoundToMs(Access(*form).Watch().Laps.value(i) - laps[i]), 0) << "lap " << i;
    EXPECT_EQ(Readout(), total);
    EXPECT_EQ(LapReadout(), lap);
}

// The final save fails (another holder of the lock); what the journal kept comes back, the
// deletion of a lap included, and the next save folds it into the file.
TEST_F(SavedState, WhatTheFileCouldNotTakeComesBackFromTheJournal)
{
    Run();
    Access(*form).actStartExecute();
    for (int i = 0; i < 3; ++i) {
        Pass(10000);
        Access(*form).actLapExecute();
    }
    Pass(5000);
    Access(*form).actStopExecute();
    Find<TLapsView>(*form, "lbAlarmView")->SetItemIndex(1); // the middle lap
    Access(*form).actDeleteExecute();
    const QString total = Readout();
    {
        TFileLock held(path + QStringLiteral(".lock"), 0);
        form.reset();
    }
    {
        TAppIni before;
        before.SetFileName(path);
        ASSERT_NE(before.ReadInteger(QStringLiteral("LapsCount"), -1), 2)
            << "the file did not take the deletion";
    }
    Run();
    QList<qint64> laps;
    for (const double l : Access(*form).Watch().Laps)
        laps << RoundToMs(l);
    EXPECT_EQ(laps, (QList<qint64>{10000, 30000}));
    EXPECT_EQ(Readout(), total);
    form.reset();
    TAppIni file;
    file.SetFileName(path);
    EXPECT_EQ(file.ReadInteger(QStringLiteral("LapsCount"), -1), 2);
}

// Another program holds the lock: a settings change neither waits for it nor fails; it reaches
// the file once the lock is free.
TEST_F(SavedState, ASettingsChangeDoesNotWaitForABusyLock)
{
    Run();
    QStringList shown;
    Access(*form).ShowError() = [&](const QString& text) { shown << text; };
    const bool light = ini.ReadBool(QStringLiteral("LightTheme"), true);
    auto held = std::make_unique<TFileLock>(path + QStringLiteral(".lock"), 0);
    QElapsedTimer t;
    t.start();
    Find<QAction>(*form, "actChangeTheme")->trigger();
    EXPECT_LT(t.elapsed(), 1000) << "the store's lock wait is 2 s";
    EXPECT_TRUE(shown.isEmpty());
    auto stored = [&] {
        TAppIni file;
        file.SetFileName(path);
        return file.ReadBool(QStringLiteral("LightTheme"), light);
    };
    EXPECT_EQ(stored(), light);
    held.reset();
    EXPECT_TRUE(WaitUntil([&] { return stored() == !light; }, 5000)) << "written once the lock was free";
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
}

// With the store's writer on, as the program runs it: saves that meet another program's lock
// neither hold the window nor lose a lap; once the lock is free the file takes every lap and the
// journal starts afresh on top of it, and the end writes what came after.
TEST_F(SavedState, WithTheWriterABusyLockHoldsNothingAndLosesNoLap)
{
    Run();
    ini.StartBackgroundWrites();
    auto held = std::make_unique<TFileLock>(path + QStringLiteral(".lock"), 0);
    QElapsedTimer t;
    t.start();
    Access(*form).actStartExecute();
    for (int i = 0; i < 3; ++i) {
        Pass(1000);
        Access(*form).actLapExecute();
        Access(*form).tmrSaveResultsTimer();
    }
    Find<QAction>(*form, "actChangeTheme")->trigger();
    EXPECT_LT(t.elapsed(), 500) << "a save waited for the lock";
    auto stored = [&] {
        TAppIni file;
        file.SetFileName(path);
        return file.ReadInteger(QStringLiteral("LapsCount"), -1);
    };
    EXPECT_NE(stored(), 3);
    const QString journal = path + QStringLiteral(".journal");
    EXPECT_TRUE(WaitUntil([&] { return QFileInfo(journal).size() > 16; }, 3000))
        << "the laps wait in the journal";

    held.reset();
    ASSERT_TRUE(ini.WaitForWrites(3000));
    EXPECT_EQ(stored(), 3);
    EXPECT_TRUE(WaitUntil([&] { return QFileInfo(journal).size() == 16; }, 3000))
        << "the journal starts afresh once the file holds its records";

    Pass(1000);
    Access(*form).actLapExecute();
    form.reset(); // the final save takes the writer's work back
    EXPECT_FALSE(ini.BackgroundWrites());
    EXPECT_EQ(stored(), 4);
    Run();
    EXPECT_EQ(Access(*form).Watch().Laps.size(), 4);
}

// Deleting the oldest lap renames every later one; the writer works out the new state's hash.
// A crash after that save (the journal started afresh on it) and one more lap keeps every lap:
// the file and the journal agree on the state the writer hashed.
TEST_F(SavedState, ACrashAfterTheWriterSavedADeletionKeepsEveryLap)
{
    Run();
    ini.StartBackgroundWrites();
    const QString journal = path + QStringLiteral(".journal");
    auto saved = [&] {
        Access(*form).tmrSaveResultsTimer();
        ASSERT_TRUE(ini.WaitForWrites(5000));
        EXPECT_TRUE(WaitUntil([&] { return QFileInfo(journal).size() == 16; }, 3000))
            << "the journal starts afresh on the saved state";
    };
    Access(*form).actStartExecute();
    for (int i = 1; i <= 4; ++i) {
        Pass(i * 1000);
        Access(*form).actLapExecute();
    }
    saved();
    Find<TLapsView>(*form, "lbAlarmView")->SetItemIndex(3); // newest first: the oldest
    Access(*form).actDeleteExecute();
    saved();
    Pass(5000);
    Access(*form).actLapExecute();
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(journal).size() > 16; }, 3000));

    // What the disk holds at a crash now.
    QDir(dir.path()).mkdir(QStringLiteral("crash"));
    for (const QString& name : {QStringLiteral("Data.ini"), QStringLiteral("Data.ini.journal")})
        ASSERT_TRUE(QFile::copy(dir.filePath(name), dir.filePath(QStringLiteral("crash/") + name)));
    path = dir.filePath(QStringLiteral("crash/Data.ini"));
    Run();
    QList<qint64> laps;
    for (const double l : Access(*form).Watch().Laps)
        laps << RoundToMs(l);
    EXPECT_EQ(laps, (QList<qint64>{3000, 6000, 10000, 15000}))
        << "lap times since the start, the oldest deleted";
}

TEST_F(SavedState, AResetWatchComesBackClear)
{
    Run();
    Access(*form).actStartExecute();
    Pass(5000);
    Access(*form).actLapExecute();
    Access(*form).actResetExecute();
    Run();
    EXPECT_TRUE(Access(*form).Watch().IsClear);
    EXPECT_TRUE(Access(*form).Watch().Laps.isEmpty());
    EXPECT_EQ(Readout(), QStringLiteral("00:00.00"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tickwell"));
    EXPECT_FALSE(Find<QAction>(*form, "actReset")->isEnabled());
}

TEST_F(SavedState, TheFileHoldsLocalStampsAndLapDurations)
{
    Run();
    const qint64 startMs = clock.Ms();
    Access(*form).actStartExecute();
    Pass(1500);
    Access(*form).actLapExecute();
    Access(*form).tmrSaveResultsTimer();
    // The zone of these tests is UTC+5:30 all year.
    const double localStart = StampFromMSecsSinceEpoch(startMs + 5 * Hour + Hour / 2);
    EXPECT_NEAR(ini.ReadFloat(QStringLiteral("StartTime"), 0), localStart, 1e-9);
    EXPECT_NEAR(ini.ReadFloat(QStringLiteral("Lap0"), 0), 1500 / MsPerDay, 1e-12);
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("IsStopped"), true));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("IsClear"), true));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("LapsCount"), -1), 1);
}

TEST_F(SavedState, EveryChangeSchedulesOneSaveOfOneFileWrite)
{
    Run();
    Find<QTimer>(*form, "tmrSaveResults")->setInterval(1); // the deferral itself is the timer's business
    const quint64 writes = ini.FileWrites();
    Access(*form).actStartExecute();
    for (int i = 0; i < 5; ++i) {
        Pass(1000);
        Access(*form).actLapExecute();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return ini.FileWrites() > writes; }));
    EXPECT_EQ(ini.FileWrites(), writes + 1);
    EXPECT_EQ(TAppIni().ReadInteger(QStringLiteral("LapsCount"), 0),
              0); // a fresh store saw nothing
    TAppIni file;
    file.SetFileName(path);
    EXPECT_EQ(file.ReadInteger(QStringLiteral("LapsCount"), -1), 5);
    EXPECT_FALSE(file.ReadBool(QStringLiteral("IsStopped"), true));
}

TEST_F(SavedState, AFailedDeferredSaveReachesTheUser)
{
    const QString folder = dir.filePath(QStringLiteral("gone"));
    path = folder + QStringLiteral("/Data.ini");
    QDir().mkpath(folder);
    Run();
    QDir(folder).removeRecursively(); // the file's folder goes away while the program runs
    QStringList shown;
    Access(*form).ShowError() = [&](const QString& text) { shown << text; };
    Access(*form).actStartExecute();
    Access(*form).tmrSaveResultsTimer();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("gone"))) << shown[0];
}

TEST_F(SavedState, AnUnwritableDataFileDoesNotStopTheStartUp)
{
    path = dir.filePath(QStringLiteral("missing/Data.ini")); // its folder never exists
    around.ReopenStore(path);
    form = std::make_unique<TMainForm>(clock);
    QStringList shown;
    Access(*form).ShowError() = [&](const QString& text) { shown << text; };
    EXPECT_NO_THROW(form->ApplySettings());
    EXPECT_EQ(shown.size(), 1) << "the first-start mark could not be written, and the user is told";
    Access(*form).actStartExecute();
    Pass(1500);
    EXPECT_EQ(Readout(), QStringLiteral("00:01.50"));
}

TEST_F(SavedState, EachCopyKeepsItsOwnStopwatch)
{
    SetInstanceNumber(2);
    Run();
    Access(*form).actStartExecute();
    Pass(2000);
    Access(*form).actStopExecute();
    form.reset();
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("2StartTime")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("StartTime")));

    SetInstanceNumber(1);
    Run();
    EXPECT_TRUE(Access(*form).Watch().IsClear);
    form.reset(); // saved as copy 1
    SetInstanceNumber(2);
    Run();
    EXPECT_EQ(Readout(), QStringLiteral("00:02.00"));
}

struct DamageCase {
    const char* name;
    const char* main; // the lines of section "Main"
    int laps;         // laps expected
    const char* readout;
};

class DamagedState : public SavedState, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedState, StartsWithWhatCouldBeRead)
{
    // Stopped at 01:23.45 an hour ago, in local stamps as the file keeps them.
    const double stop = LocalFromUtcStamp(clock.Now()) - 1.0 / 24;
    const double start = stop - 83450 / MsPerDay;
    // The case's lines come first: of a name seen twice, the first counts.
    QByteArray text = QByteArray("\xEF\xBB\xBF[Main]\r\n") + GetParam().main +
                      "StartTime=" + QByteArray::number(start, 'g', 15) +
                      "\r\nStartTimeLap=" + QByteArray::number(start, 'g', 15) +
                      "\r\nStopTime=" + QByteArray::number(stop, 'g', 15) + "\r\n";
    WriteBytes(path, text);
    Run();
    EXPECT_EQ(Access(*form).Watch().Laps.size(), GetParam().laps);
    // No lap is made up from the clock: every one is a duration from the file.
    for (const double lap : Access(*form).Watch().Laps)
        EXPECT_LT(lap, 1.0);
    EXPECT_EQ(Find<TLapsView>(*form, "lbAlarmView")->Model()->rowCount(), Access(*form).Watch().Laps.size());
    EXPECT_EQ(Readout(), QLatin1String(GetParam().readout));
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedState,
    ::testing::Values(
        DamageCase{"negative_laps_count", "IsClear=0\r\nLapsCount=-5\r\nLap0=0.0001\r\n", 0, "01:23.45"},
        DamageCase{"absurd_laps_count", "IsClear=0\r\nLapsCount=2147483647\r\nLap0=0.0001\r\n", 1,
                   "01:23.45"},
        DamageCase{"million_count_over_three_laps",
                   "IsClear=0\r\nLapsCount=1000000\r\nLap0=0.0001\r\nLap1=0.0002\r\nLap2=0.0003\r\n", 3,
                   "01:23.45"},
        DamageCase{"missing_lap_is_left_out", "IsClear=0\r\nLapsCount=3\r\nLap0=0.0001\r\nLap2=0.0003\r\n", 2,
                   "01:23.45"},
        DamageCase{"lap_that_is_no_number_is_left_out",
                   "IsClear=0\r\nLapsCount=2\r\nLap0=x\r\nLap1=0.0002\r\n", 1, "01:23.45"},
        DamageCase{"flags_that_are_no_number", "IsClear=yes\r\nIsStopped=no\r\n", 0, "00:00.00"},
        DamageCase{"stamps_beyond_any_date", "IsClear=0\r\nStartTime=1E300\r\nStopTime=-1E300\r\n", 0,
                   "00:00.00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavedState, RestartsOfARunningWatchMoveNoStoredStamp)
{
    Run();
    Access(*form).actStartExecute();
    Pass(60000);
    Access(*form).actLapExecute();
    Access(*form).tmrSaveResultsTimer();
    const QStringList names{"StartTime", "StartTimeLap", "StartTimeUtc", "StartTimeLapUtc"};
    QStringList before;
    for (const QString& name : names)
        before << ini.ReadString(name, {});
    for (int round = 0; round < 5; ++round) {
        clock.AdvanceMs(1234); // the closed time and the start-up both pass
        Run();
        Pass(250);
    }
    form.reset();
    TAppIni file;
    file.SetFileName(path);
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(file.ReadString(names[i], {}), before[i]) << names[i];
}

// Berlin's autumn change on 25 October 2026: 03:00 summer time becomes 02:00 winter time.
struct AutumnHour : SavedState {
    void SetUp() override
    {
        SavedState::SetUp();
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    void TearDown() override
    {
        SavedState::TearDown();
        qputenv("TZ", "Asia/Kolkata");
        tzset();
    }
    static qint64 UtcMs(int day, int hour, int minute)
    {
        return QDateTime(QDate(2026, 10, day), QTime(hour, minute), Qt::UTC).toMSecsSinceEpoch();
    }
};

TEST_F(AutumnHour, AStoppedTotalAcrossTheChangeComesBackWhole)
{
    clock.SetMs(UtcMs(24, 23, 50)); // 01:50 summer time
    Run();
    Access(*form).actStartExecute();
    clock.SetMs(UtcMs(25, 1, 10)); // 02:10 winter time, the second 02:10 of the night
    Pass(0);
    Access(*form).actStopExecute();
    ASSERT_EQ(Readout(), QStringLiteral("01:20:00.00"));
    clock.AdvanceMs(Hour);
    Run();
    EXPECT_EQ(Readout(), QStringLiteral("01:20:00.00"));
}

TEST_F(AutumnHour, AnOlderFileWithoutUtcStampsIsReadInOrder)
{
    // Started 02:50 summer time, stopped 02:10 winter time (20 minutes), local stamps only.
    auto local = [](int hour, int minute) {
        return QByteArray::number(StampFromMSecsSinceEpoch(UtcMs(25, hour, minute)), 'g', 15);
    };
    clock.SetMs(UtcMs(25, 9, 0));
    WriteBytes(path, "\xEF\xBB\xBF[Main]\r\nIsClear=0\r\nIsStopped=1\r\nStartTime=" + local(2, 50) +
                         "\r\nStartTimeLap=" + local(2, 50) + "\r\nStopTime=" + local(2, 10) + "\r\n");
    Run();
    EXPECT_EQ(Readout(), QStringLiteral("20:00.00"));
}

TEST_F(SavedState, AStreamOfChangesIsSavedWithinThreeSeconds)
{
    Run();
    Access(*form).actStartExecute();
    const quint64 writes = ini.FileWrites();
    QElapsedTimer t;
    t.start();
    // A lap every 400 ms keeps restarting the one-second deferral.
    while (ini.FileWrites() == writes && t.elapsed() < 5000) {
        Pass(400);
        Access(*form).actLapExecute();
        QTest::qWait(400);
    }
    EXPECT_GT(ini.FileWrites(), writes);
    EXPECT_LT(t.elapsed(), 3600);
}

TEST_F(SavedState, AFolderInTheFilesPlaceIsReportedOnceWithItsRealCause)
{
    ASSERT_TRUE(QDir().mkdir(path));
    around.ReopenStore(path);
    form = std::make_unique<TMainForm>(clock);
    QStringList shown;
    Access(*form).ShowError() = [&](const QString& text) { shown << text; };
    form->ApplySettings();
    Access(*form).actStartExecute();
    Access(*form).tmrSaveResultsTimer();
    ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Is a directory"))) << shown[0].toStdString();
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(SavedState, TimeFormatAndMetronomeComeBack)
{
    SetInstanceNumber(3);
    Run();
    Access(*form).miTimeFormatClick(Find<QAction>(*form, "miTimeFormat0"));
    Access(*form).miMetronomeOnClick();
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("TimeFormat"), -1), 0);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("3MetronomeOn"), false));
    Run();
    EXPECT_EQ(Access(*form).TimeFormat(), 0);
    EXPECT_TRUE(Find<QAction>(*form, "miTimeFormat0")->isChecked());
    EXPECT_TRUE(Find<QAction>(*form, "miMetronomeOn")->isChecked());
    EXPECT_EQ(Readout(), QStringLiteral("00:00.000"));
    form.reset();
    SetInstanceNumber(1);
    Run();
    EXPECT_FALSE(Find<QAction>(*form, "miMetronomeOn")->isChecked()); // the metronome is per copy
    EXPECT_EQ(Access(*form).TimeFormat(), 0);                         // the format is not
}
} // namespace
