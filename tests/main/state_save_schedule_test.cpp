// The save schedule of the stopwatch state on a fake clock: the timer is never left to run;
// a test moves the clock to where the timer would end and calls what its timeout calls.
#include "main/state_save_schedule.h"
#include "platform/file_store.h"
#include "support/fakes/fake_clock.h"

#include <gtest/gtest.h>

namespace {
struct SaveSchedule : ::testing::Test {
    TFakeClock clock{0};
    QTimer timer;
    int saves = 0;
    bool lockBusy = false;
    bool diskFull = false;
    QStringList reports;
    qint64 armedAt = -1;
    std::unique_ptr<TStateSaveSchedule> schedule;

    void SetUp() override
    {
        timer.setInterval(1000);
        schedule = std::make_unique<TStateSaveSchedule>(
            &timer,
            [this] {
                if (lockBusy)
                    throw ELockBusy(" busy");
                if (diskFull)
                    throw EFileError(" full");
                ++saves;
            },
            [this](const std::exception& e) { reports << QString::fromUtf8(e.what()); }, nullptr,
            [this] { return clock.Ms(); });
    }
    void ChangeAt(qint64 ms)
    {
        clock.SetMs(ms);
        schedule->Changed();
        armedAt = ms;
    }
    // When the armed timer runs out; -1 when it is not armed.
    qint64 DueAt() const { return timer.isActive() ? armedAt + timer.interval() : -1; }
    // Moves the clock to the timer's end and fires it.
    void Fire()
    {
        ASSERT_TRUE(timer.isActive());
        clock.SetMs(DueAt());
        schedule->SaveNow();
        armedAt = clock.Ms();
    }
};

TEST_F(SaveSchedule, SavesOneSecondAfterTheLastChange)
{
    ChangeAt(0);
    EXPECT_EQ(DueAt(), 1000);
    ChangeAt(600);
    EXPECT_EQ(DueAt(), 1600);
    Fire();
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(schedule->Pending());
    ChangeAt(5000); // a new first change after the save
    EXPECT_EQ(DueAt(), 6000);
}

TEST_F(SaveSchedule, AStreamOfChangesIsSavedThreeSecondsAfterTheFirstUnsavedOne)
{
    for (qint64 at = 0; at < 3000; at += 400)
        ChangeAt(at); // 0, 400, ... 2800: never a second's pause
    EXPECT_EQ(DueAt(), 3000);
    Fire();
    EXPECT_EQ(saves, 1);
    ChangeAt(3200);
    ChangeAt(3900);
    EXPECT_EQ(DueAt(), 4900);
}

TEST_F(SaveSchedule, ABusyLockIsTriedEveryQuarterSecondAndReportedAfterTwoSeconds)
{
    lockBusy = true;
    ChangeAt(0);
    Fire(); // 1000: busy from here
    QList<qint64> tries{clock.Ms()};
    while (reports.isEmpty() && tries.size() < 20) {
        EXPECT_EQ(DueAt(), tries.last() + 250);
        ChangeAt(clock.Ms() + 100); // changes meanwhile do not put the retry off
        Fire();
        tries << clock.Ms();
    }
    EXPECT_EQ(tries.last(), 3000) << "reported once busy for two seconds";
    EXPECT_EQ(reports, QStringList{" busy"});
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(DueAt(), 3250) << "the retries go on after the report";
    lockBusy = false;
    Fire();
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(schedule->Pending());

    // A new busy spell is measured from its own start.
    lockBusy = true;
    ChangeAt(10000);
    Fire();
    Fire();
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(SaveSchedule, AnotherFailureIsReportedAtOnceAndNotRetried)
{
    diskFull = true;
    ChangeAt(0);
    Fire();
    EXPECT_EQ(reports, QStringList{" full"});
    EXPECT_FALSE(schedule->Pending());
}
} // namespace
