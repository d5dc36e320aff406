// Start, stop and lap happen at the moment of the input that caused them, also when the
// program takes that input late or queues the command behind another; and a stop shows,
// everywhere and in the saved state, the value at its own moment rather than the last frame.
#include "core/command_messages.h"
#include "core/command_serializer.h"
#include "floating/floating_form.h"
#include "main/input_moment.h"
#include "main/readout_label.h"
#include "settings/app_ini.h"
#include "support/main_form_access.h"
#include "support/main_form_fixture.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QTimerEvent>
#include <gtest/gtest.h>
#include <memory>

namespace {
struct ExactStamps : TMainFormFixture {
    ExactStamps() : TMainFormFixture({.store = TTestStore::Memory}) {}
    void SetUp() override
    {
        TMainFormFixture::SetUp();
        // Half a millisecond into the monotonic clock's millisecond: input ages come out whole.
        clock.SetMonotonicUs(500'000'500);
    }
    // Triggers the action as the key or click msAgo milliseconds ago would, taken now.
    void Press(const char* action, qint64 msAgo)
    {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
        key.setTimestamp(static_cast<quint64>(clock.MonotonicUs() / 1000 - msAgo));
        const TNotedInput input(form.get(), &key);
        Find<QAction>(*form, action)->trigger();
    }
    qint64 SavedMs(const char* from, const char* to)
    {
        TAppIni& ini = around.Store();
        return RoundToMs(ini.ReadFloat(QLatin1String(to), 0) - ini.ReadFloat(QLatin1String(from), 0));
    }
};

TEST_F(ExactStamps, AStopShowsAndSavesItsOwnMomentEverywhere)
{
    Find<QAction>(*form, "miTimeFormat0")->trigger();
    Find<QAction>(*form, "miShowFloatingWindow")->trigger();
    ASSERT_TRUE(Access(*form).FloatingForm()->isVisible());
    Find<QAction>(*form, "actStart")->trigger();
    Pass(1990);
    ASSERT_EQ(Readout(), QStringLiteral("00:01.990"));
    clock.AdvanceMs(23); // the stop arrives between two frames
    Find<QAction>(*form, "actStop")->trigger();
    EXPECT_EQ(Readout(), QStringLiteral("00:02.013"));
    EXPECT_EQ(Access(*form).FloatingForm()->lblTime->text(), QStringLiteral("00:02.013"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("00:02 - Tickwell"));
    Access(*form).SaveStopwatchState();
    EXPECT_EQ(SavedMs("StartTimeUtc", "StopTimeUtc"), 2013);
}

TEST_F(ExactStamps, CommandsFromInputKeepTheInputsMomentAlsoWhenQueued)
{
    Press("actStart", 30);
    Pass(1000);
    EXPECT_EQ(Readout(), QStringLiteral("00:01.03"));
    {
        // A command in progress (a stop waiting for the refresh thread, a load): what is pressed
        // meanwhile waits for its turn.
        const TCommandSerializer::TScope busy(Access(*form).Commands());
        Press("actLap", 0);
        clock.AdvanceMs(200);
        Press("actLap", 0);
        clock.AdvanceMs(150);
        Press("actStop", 20);
        clock.AdvanceMs(400);
        EXPECT_TRUE(Access(*form).Watch().Laps.isEmpty());
    }
    const QList<double>& laps = Access(*form).Watch().Laps;
    ASSERT_EQ(laps.size(), 2);
    EXPECT_EQ(RoundToMs(laps[0]), 1030);
    EXPECT_EQ(RoundToMs(laps[1]), 1230);
    EXPECT_EQ(Readout(), QStringLiteral("00:01.36"));
    EXPECT_EQ(Find<TReadoutLabel>(*form, "lblTimeLap")->text(), QStringLiteral("00:00.13"));
}

TEST_F(ExactStamps, CommandsWithoutInputHappenWhenTheyArrive)
{
    Press("actStart", 0);
    Pass(500);
    // A command message taken inside a key's handling is not the key's.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    key.setTimestamp(static_cast<quint64>(clock.MonotonicUs() / 1000 - 300));
    const TNotedInput input(form.get(), &key);
    QTimerEvent posted(1);
    const TNotedInput inner(form.get(), &posted);
    Access(*form).aeMainMessage(CmdStop, CommandGuardW, CommandGuardL);
    EXPECT_EQ(Readout(), QStringLiteral("00:00.50"));
}

// Which input the main thread is handling, as the application object reports its events.
TEST(NotedInput, IsTheInputBeingDeliveredAndHidesBehindOtherEvents)
{
    QObject window, button;
    EXPECT_EQ(CurrentInputTime(), 0u);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    key.setTimestamp(1234);
    {
        const TNotedInput outer(&button, &key);
        EXPECT_EQ(CurrentInputTime(), 1234u);
        {
            QTimerEvent timer(1);
            const TNotedInput inner(&button, &timer);
            EXPECT_EQ(CurrentInputTime(), 0u) << "a timer run inside a key is not the key";
        }
        EXPECT_EQ(CurrentInputTime(), 1234u);
    }
    EXPECT_EQ(CurrentInputTime(), 0u);

    // A shortcut comes after its key's ShortcutOverride, which carried the time.
    QKeyEvent f3(QEvent::ShortcutOverride, Qt::Key_F3, Qt::NoModifier);
    f3.setTimestamp(77);
    {
        const TNotedInput noted(&window, &f3);
    }
    QShortcutEvent stop(QKeySequence(Qt::Key_F3), 0);
    {
        const TNotedInput shortcut(&window, &stop);
        EXPECT_EQ(CurrentInputTime(), 77u);
    }
    QShortcutEvent other(QKeySequence(Qt::Key_F2), 0);
    const TNotedInput shortcut(&window, &other);
    EXPECT_EQ(CurrentInputTime(), 0u) << "a shortcut of another key";
}

std::unique_ptr<QMouseEvent> Mouse(QEvent::Type type, quint64 time)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    auto e = std::make_unique<QMouseEvent>(type, QPointF(), QPointF(), Qt::LeftButton, held, Qt::NoModifier);
    e->setTimestamp(time);
    return e;
}

TEST(NotedInput, AClickHappensWhenItsButtonWentDown)
{
    // The window gets each event first and hands it to the widget under the pointer inside.
    QObject window, button, elsewhere;
    const auto press = Mouse(QEvent::MouseButtonPress, 1000);
    const auto release = Mouse(QEvent::MouseButtonRelease, 1090);
    {
        const TNotedInput atWindow(&window, press.get());
        const TNotedInput atButton(&button, press.get());
    }
    {
        const TNotedInput atWindow(&window, release.get());
        EXPECT_EQ(CurrentInputTime(), 1090u);
        const TNotedInput atButton(&button, release.get());
        EXPECT_EQ(CurrentInputTime(), 1000u) << "the button clicks at its press";
    }
    // A release whose press went elsewhere (a menu opened by a press on its bar) is its own moment.
    {
        const TNotedInput at(&elsewhere, press.get());
    }
    const auto later = Mouse(QEvent::MouseButtonRelease, 2500);
    const TNotedInput atButton(&button, later.get());
    EXPECT_EQ(CurrentInputTime(), 2500u);
}
} // namespace
