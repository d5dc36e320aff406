/*
 * Tests the typed entries in Settings, whose Name, Read, ReadOr, Write and Exists work over a
 * TAppIni pointer that may be null. The fixture's store has no file name, so values live in memory
 * only. The copy number set with SetInstanceNumber is shared state that decides per-copy names, so
 * each test resets it to 1 at the end.
 */
#include "settings/instance.h"
#include "settings/settings_schema.h"
#include "support/printers.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
struct Schema : ::testing::Test {
    TAppIni ini; // in memory
    // Without the reset, a copy number left at 2 would give later tests prefixed names.
    void TearDown() override { SetInstanceNumber(1); }
};

// The prefix is taken when the value is used, not when the program starts: the copy number
// is only known once the copies were counted.
TEST_F(Schema, PerCopyNamesTakeTheCopyNumberOfTheMomentSharedOnesNever)
{
    // Written while the copy number is 1, so the name has no prefix.
    Settings::MetronomeOn.Write(&ini, true);
    SetInstanceNumber(2);
    EXPECT_EQ(Settings::MetronomeOn.Name(), QStringLiteral("2MetronomeOn"));
    EXPECT_EQ(Settings::FloatingPlacement.Name(), QStringLiteral("2TFloatingForm"));
    EXPECT_EQ(Settings::Lap.Name(3), QStringLiteral("2Lap3"));
    EXPECT_EQ(Settings::TimeFormat.Name(), QStringLiteral("TimeFormat"));
    // Under copy 2 the entry reads "2MetronomeOn", which does not exist yet, so it gives false
    // although the unprefixed value is true.
    EXPECT_FALSE(Settings::MetronomeOn.Read(&ini));
    Settings::MetronomeOn.Write(&ini, true);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("MetronomeOn"), false));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("2MetronomeOn"), false));
}

TEST_F(Schema, WithoutAStoreReadsGiveTheDefaultAndWritesGoNowhere)
{
    // With no store, each entry gives its own default: StartTime's is NaN, and ReadOr gives the
    // default passed in.
    EXPECT_EQ(Settings::TimeFormat.Read(nullptr), 1);
    EXPECT_TRUE(Settings::IsClear.Read(nullptr));
    EXPECT_TRUE(std::isnan(Settings::StartTime.Read(nullptr)));
    EXPECT_EQ(Settings::LapsHeight.ReadOr(nullptr, 123), 123);
    EXPECT_FALSE(Settings::LightTheme.Exists(nullptr));
    EXPECT_TRUE(Settings::RememberedMessages.Read(nullptr).isEmpty());
    Settings::TimeFormat.Write(nullptr, 3); // nothing to write to, nothing thrown
}

struct RangeRow {
    const char* name;
    const char* stored;
    // Picks which entry, and with what default, a row is read through.
    int (*read)(const TAppIni&);
    int expected;
};

int Count(const TAppIni& ini)
{
    return Settings::LapsCount.Read(&ini);
}
int Height(const TAppIni& ini)
{
    return Settings::LapsHeight.ReadOr(&ini, 7);
}
int Format(const TAppIni& ini)
{
    return Settings::TimeFormat.Read(&ini);
}

class StoredInteger : public Schema, public ::testing::WithParamInterface<RangeRow> {};

// Counts and heights cannot be negative; a time format outside the menu keeps its meaning
// (whole seconds) and is left to the window.
TEST_P(StoredInteger, ReadsWithinItsRange)
{
    // The same text goes under all three names, so a row only chooses the reader.
    const RangeRow row = GetParam();
    for (const char* key : {"LapsCount", "LapsHeight", "TimeFormat"})
        ini.WriteString(QLatin1String(key), QLatin1String(row.stored));
    EXPECT_EQ(row.read(ini), row.expected);
}

// Negative counts and heights read as 0. Text that is no number gives the default: 0 for the
// count, the passed 7 for the height. The time format passes through unchanged, even at −2.
INSTANTIATE_TEST_SUITE_P(Rows, StoredInteger,
                         testing::Values(RangeRow{"count_negative", "-5", Count, 0},
                                         RangeRow{"count_plain", "12", Count, 12},
                                         RangeRow{"count_no_number", "x", Count, 0},
                                         RangeRow{"height_negative", "-1", Height, 0},
                                         RangeRow{"height_no_number", "", Height, 7},
                                         RangeRow{"format_beyond_menu", "9", Format, 9},
                                         RangeRow{"format_negative", "-2", Format, -2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Schema, AListComesBackAsWritten)
{
    // Includes text with " = " and an empty item, both of which must survive the round trip.
    const QStringList list{QStringLiteral("one"), QStringLiteral("two = 2"), QString()};
    Settings::RememberedMessages.Write(&ini, list);
    EXPECT_EQ(Settings::RememberedMessages.Read(&ini), list);
    // The count is stored under "ExceptMessageListCount", so this entry's list name is
    // ExceptMessage.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ExceptMessageListCount"), 0), 3);
}
} // namespace
