/*
 * Checks the shared text helpers. SplitLines, given bytes, a QString or a QStringView, must split
 * one table of inputs into the same lines. TrimBlanks and its one-sided forms strip characters up
 * to the space and keep all others, and the path helpers add exactly one slash.
 */
#include "core/paths.h"
#include "core/text_lines.h"
#include "support/printers.h"

#include <QByteArray>
#include <QStringList>
#include <gtest/gtest.h>

namespace {
struct SplitRow {
    const char* name;
    const char* text;
    QList<QByteArray> lines;
};

class SplitLinesRows : public testing::TestWithParam<SplitRow> {};

// Language files are split as bytes, results and "Data.ini" as text: both the same way.
TEST_P(SplitLinesRows, SplitBytesAndTextAlike)
{
    const SplitRow row = GetParam();
    EXPECT_EQ(SplitLines(QByteArray(row.text)), row.lines);
    QStringList expected;
    // Latin-1 maps each byte to the character of the same value, so the expected text lines match
    // the byte ones.
    for (const QByteArray& line : row.lines)
        expected << QString::fromLatin1(line);
    EXPECT_EQ(SplitLines(QString::fromLatin1(row.text)), expected);
    QStringList viewed;
    // The views point into this string, so it is kept as a named local while they are read.
    const QString text = QString::fromLatin1(row.text);
    for (QStringView line : SplitLines(QStringView(text)))
        viewed << line.toString();
    EXPECT_EQ(viewed, expected);
}

// A CR LF pair is one break and a lone CR or LF is one; a break at the very end opens no empty
// line, yet "\n" alone still gives one empty line.
INSTANTIATE_TEST_SUITE_P(Rows, SplitLinesRows,
                         testing::Values(SplitRow{"empty", "", {}}, SplitRow{"no_break", "a", {"a"}},
                                         SplitRow{"every_kind", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
                                         SplitRow{"final_break_opens_no_line", "a\r\n", {"a"}},
                                         SplitRow{"blank_line_kept", "a\r\n\r\nb", {"a", "", "b"}},
                                         SplitRow{"lf_cr_is_two_breaks", "a\n\rb", {"a", "", "b"}},
                                         SplitRow{"cr_cr_lf_is_two_breaks", "a\r\r\nb", {"a", "", "b"}},
                                         SplitRow{"lone_break", "\n", {""}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrimBlanks, TakesEveryCharacterUpToTheSpaceAndNothingAbove)
{
    const QString text = QStringLiteral("\t\x01 a b\x1A\x00 ").append(QChar(0)).append(u' ');
    // Every character at or below the space counts as a blank, NUL and other control codes
    // included.
    EXPECT_EQ(TrimBlanks(text), QStringLiteral("a b"));
    EXPECT_EQ(TrimBlanksStart(text).left(3), QStringLiteral("a b"));
    EXPECT_EQ(TrimBlanksEnd(text).right(3), QStringLiteral("a b"));
    // A no-break space is text, as in the files of older versions.
    EXPECT_EQ(TrimBlanks(QStringLiteral("\u00A0x\u00A0")), QStringLiteral("\u00A0x\u00A0"));
    // A text made only of blanks trims to empty.
    EXPECT_TRUE(TrimBlanks(QStringLiteral(" \t\r\n")).isEmpty());
}

TEST(Paths, AFolderEndsWithOneSlashAndNoneStaysNone)
{
    EXPECT_EQ(WithTrailingSlash(QString()), QString());
    EXPECT_EQ(WithTrailingSlash(QStringLiteral("/a")), QStringLiteral("/a/"));
    EXPECT_EQ(WithTrailingSlash(QStringLiteral("/a/")), QStringLiteral("/a/"));
    EXPECT_EQ(JoinPath(QStringLiteral("/a"), QStringLiteral("b")), QStringLiteral("/a/b"));
    EXPECT_EQ(JoinPath(QStringLiteral("/a/"), QStringLiteral("b")), QStringLiteral("/a/b"));
    // Joining onto an empty folder still puts in the separator, giving "/b", while
    // WithTrailingSlash leaves an empty folder empty.
    EXPECT_EQ(JoinPath(QString(), QStringLiteral("b")), QStringLiteral("/b"));
}
} // namespace
