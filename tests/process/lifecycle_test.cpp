#include "program_runner.h"

#include <QElapsedTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace {
struct EndCase {
    const char* name;
    QStringList arguments;
    int signal;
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
}

INSTANTIATE_TEST_SUITE_P(
    Switches, EndsCleanly,
    ::testing::Values(EndCase{"started_then_terminated", {"-START"}, SIGTERM},
                      EndCase{"stop_start_then_interrupted", {"/stop", "/START"}, SIGINT},
                      EndCase{"idle_then_terminated", {}, SIGTERM}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
