/*
 * Checks that ParseStartupFlags sets a flag only for a known word led by one dash or slash, in any
 * letter case, and ignores every other argument.
 */
#include "settings/startup_flags.h"

#include <gtest/gtest.h>

namespace {
TEST(StartupFlags, SwitchesTakeADashOrSlashInAnyCase)
{
    const TStartupFlags f = ParseStartupFlags({"/start", "-STOP", "/Reset", "-autorun", "garbage"});
    EXPECT_TRUE(f.Start);
    EXPECT_TRUE(f.Stop);
    EXPECT_TRUE(f.Reset);
    EXPECT_FALSE(f.Close);
    EXPECT_FALSE(f.Uninstall);
    EXPECT_FALSE(f.Debug);
}

TEST(StartupFlags, DoubleDashesBareWordsAndPrefixesAreNotSwitches)
{
    // A doubled dash, no prefix, a lone sign or a word with extra letters, as in closed or DEBUGX,
    // sets nothing.
    const TStartupFlags f = ParseStartupFlags({"--start", "start", "/", "-", "/closed", "/DEBUGX"});
    EXPECT_FALSE(f.Start);
    EXPECT_FALSE(f.Close);
    EXPECT_FALSE(f.Debug);
}

TEST(StartupFlags, EveryArgumentIsLookedAt)
{
    const TStartupFlags f = ParseStartupFlags({"x", "y", "/uninstall", "z", "-Close", "/debug"});
    EXPECT_TRUE(f.Uninstall);
    EXPECT_TRUE(f.Close);
    EXPECT_TRUE(f.Debug);
}
} // namespace
