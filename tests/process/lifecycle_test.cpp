#include "settings/app_ini.h"
#include "support/program_runner.h"

#include <QElapsedTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace {
struct EndCase {
    const char* name;
    QStringList arguments;
    int signal;
    bool savedStopped; // what "Data.ini" holds after the end
    bool savedClear;
};
void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.name;
}

class EndsCleanly : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndsCleanly, OnASignalLikeExit)
{
    TProgramRunner runner;
    runner.Start(GetParam().arguments);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(runner.SignalAndWait(GetParam().signal), 0);
    EXPECT_LT(t.elapsed(), 3000);
    TAppIni saved;
    saved.SetFileName(runner.FilePath(QStringLiteral("Data.ini")));
    EXPECT_EQ(saved.ReadBool(QStringLiteral("IsStopped"), !GetParam().savedStopped), GetParam().savedStopped);
    EXPECT_EQ(saved.ReadBool(QStringLiteral("IsClear"), !GetParam().savedClear), GetParam().savedClear);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, EndsCleanly,
    ::testing::Values(EndCase{"started_then_terminated", {"-START"}, SIGTERM, false, false},
                      EndCase{"stop_start_then_interrupted", {"/stop", "/START"}, SIGINT, false, false},
                      EndCase{"idle_then_terminated", {}, SIGTERM, true, true},
                      EndCase{"started_then_its_terminal_closed", {"/START"}, SIGHUP, false, false},
                      EndCase{"started_then_quit_from_the_keyboard", {"/START"}, SIGQUIT, false, false},
                      EndCase{"started_then_user_signal", {"/START"}, SIGUSR1, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
