/*
 * Tests TCommandSerializer. Obey runs a command at once when nothing is in progress; otherwise it
 * queues the command until the running command, or the outermost TScope, ends. Each test posts
 * zero-delay timers whose callbacks call Obey, then runs a command that services the event queue,
 * so those calls arrive while the serializer is busy. The list `done` records the order in which
 * commands really ran.
 */
#include "core/command_serializer.h"

#include "core_app.h"

#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
// A command that services the event queue in its middle, as a stop waiting for the refresh
// thread does; whatever was posted before it is taken from the queue there.
struct SerializerTest : ::testing::Test {
    TCommandSerializer commands;
    QStringList done;

    // The shared QCoreApplication must exist before any timer is posted.
    void SetUp() override { App(); }
    void PostCommand(const QString& name)
    {
        // Obey is called only when the timer fires on a later pass of the event loop, not now.
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [this, name] { commands.Obey([this, name] { done << name; }); });
    }
    void WaitingCommand(const QString& name)
    {
        commands.Obey([this, name] {
            done << name + QStringLiteral(" begins");
            // Queued timers fire here, inside the command, so their Obey calls find the serializer
            // busy.
            QCoreApplication::processEvents();
            done << name + QStringLiteral(" ends");
        });
    }
};

TEST_F(SerializerTest, ACommandArrivingDuringAWaitIsObeyedAfterItInArrivalOrder)
{
    PostCommand(QStringLiteral("start"));
    PostCommand(QStringLiteral("lap"));
    WaitingCommand(QStringLiteral("stop"));
    // start and lap were posted before stop began, but their timers fire during its wait, so they
    // run after it ends, in posting order.
    EXPECT_EQ(done, QStringList({"stop begins", "stop ends", "start", "lap"}));
    EXPECT_FALSE(commands.Busy());
}

TEST_F(SerializerTest, AQueuedCommandThatWaitsHoldsBackWhatArrivesDuringIt)
{
    // The reset arrives during the stop; the start arrives during the reset's own wait.
    commands.Obey([this] {
        done << QStringLiteral("stop begins");
        QTimer::singleShot(0, QCoreApplication::instance(), [this] {
            PostCommand(QStringLiteral("start"));
            WaitingCommand(QStringLiteral("reset"));
        });
        QCoreApplication::processEvents();
        done << QStringLiteral("stop ends");
    });
    // reset is queued during stop and runs when stop ends. Its own processEvents fires the timer
    // that obeys start, which then waits until reset has ended.
    EXPECT_EQ(done, QStringList({"stop begins", "stop ends", "reset begins", "reset ends", "start"}));
}

TEST_F(SerializerTest, WorkMarkedAsACommandHoldsArrivalsUntilItsOutermostEnd)
{
    {
        const TCommandSerializer::TScope load(commands);
        commands.Obey([this] { done << QStringLiteral("start"); });
        {
            const TCommandSerializer::TScope reset(commands); // a step of the load
            done << QStringLiteral("reset");
        }
        done << QStringLiteral("stamps");
        EXPECT_TRUE(commands.Busy());
    }
    // start, obeyed inside the outer scope, runs only when that scope closes; closing the nested
    // scope does not release it.
    EXPECT_EQ(done, QStringList({"reset", "stamps", "start"}));
    commands.Obey([this] { done << QStringLiteral("idle"); });
    EXPECT_EQ(done.last(), QStringLiteral("idle")) << "with nothing in progress a command runs at once";
}

TEST_F(SerializerTest, AnErrorNeitherStopsTheQueueNorIsReportedBeforeItEnds)
{
    QStringList reported;
    // The handler receives the thrown exception only after the queue has drained: by then stop and
    // start are both in done and nothing is busy.
    commands.SetErrorHandler([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            reported << QString::fromUtf8(e.what());
        }
        EXPECT_FALSE(commands.Busy()) << "a box opened here must not hold a command half done";
        EXPECT_EQ(done.size(), 2);
    });
    commands.Obey([this] {
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [this] { commands.Obey([] { throw std::runtime_error(" disk full"); }); });
        QTimer::singleShot(0, QCoreApplication::instance(), [this] { PostCommand(QStringLiteral("start")); });
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        done << QStringLiteral("stop");
    });
    EXPECT_EQ(done, QStringList({"stop", "start"}));
    EXPECT_EQ(reported, QStringList({" disk full"}));
}
} // namespace
