// Reading a language file: line joining, "##", comments, the lost first line, duplicates,
// encodings, and the English base under every other language.
#include "lang_fixture.h"

#include <optional>

namespace {

// Every fixture begins with a line the loader must ignore.
const QByteArray kHead = ";;;; fixture\n";

// Builds little-endian UTF-16 bytes behind the FF FE byte order mark, low byte first for each code
// unit of the string.
QByteArray Utf16LeWithMark(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

struct TLoadCase {
    const char* name;
    QByteArray en; // "en.txt"; not written when null
    QByteArray xx; // "xx.txt"; not written when null
    int id;
    std::optional<QString> expected; // nullopt: the number is absent
};

// Continuation lines are glued to the entry above with nothing between, and ## becomes CR LF only
// after gluing, so one# followed by #two still breaks the line. The loader drops the first three
// characters of the text, after any byte order mark, which is why fixtures start with kHead:
// xyz0022=x still yields 22, while a file opening with 0020=lost loses 20. A line with = but no
// valid number is dropped rather than joined.
const TLoadCase kLoadCases[] = {
    {"continuation_line_joins_without_separator", {}, kHead + "0010=first\nsecond\n", 10, u"firstsecond"_qs},
    {"continuation_keeps_its_spaces", {}, kHead + "0010=first \n second\n", 10, u"first  second"_qs},
    {"double_hash_becomes_crlf", {}, kHead + "0011=one##two", 11, u"one\r\ntwo"_qs},
    {"double_hash_across_joined_lines", {}, kHead + "0011=one#\n#two", 11, u"one\r\ntwo"_qs},
    {"comment_is_not_an_entry", {}, kHead + "0012=kept\n;0012=comment\n", 12, u"kept"_qs},
    {"comment_inside_a_continued_entry", {}, kHead + "0013=a\n; note\nb\n", 13, u"ab"_qs},
    {"blank_and_control_lines_are_skipped", {}, kHead + "0014=a\n \t\x01\nb\n\n", 14, u"ab"_qs},
    {"first_line_entry_is_lost", {}, "0020=lost\n0021=kept\n", 20, std::nullopt},
    {"second_line_after_lost_first_is_kept", {}, "0020=lost\n0021=kept\n", 21, u"kept"_qs},
    {"first_line_lost_after_byte_order_mark",
     {},
     "\xEF\xBB\xBF"
     "0020=lost\n0021=kept\n",
     20,
     std::nullopt},
    {"first_line_loses_exactly_three_characters", {}, "xyz0022=x\n", 22, u"x"_qs},
    {"later_duplicate_wins", {}, kHead + "0030=first\n0030=second\n", 30, u"second"_qs},
    {"leading_zeros_read_as_integer", {}, kHead + "0064=Start\n", 64, u"Start"_qs},
    {"bad_number_is_dropped_not_joined", {}, kHead + "0040=a\nab?d=x\n", 40, u"a"_qs},
    {"spaces_around_text_stay", {}, kHead + "0050=  padded  \n", 50, u"  padded  "_qs},
    {"empty_text_is_present", {}, kHead + "0063=\n", 63, u""_qs},
    {"cr_only_line_ends", {}, kHead + "0060=a\r0061=b\r", 61, u"b"_qs},
    {"crlf_line_ends", {}, kHead + "0060=a\r\n0061=b\r\n", 60, u"a"_qs},
    {"utf8_text", {}, kHead + "0001=\xE6\x97\xA5\xE6\x9C\xAC\n", 1, u"\u65E5\u672C"_qs},
    {"utf16le_with_mark", {}, Utf16LeWithMark(u";;;;\r\n0002=\u00C9t\u00E9"_qs), 2, u"\u00C9t\u00E9"_qs},
    {"missing_number_falls_back_to_english", kHead + "0070=english\n", kHead + "0071=other\n", 70,
     u"english"_qs},
    {"translation_overrides_english", kHead + "0070=english\n", kHead + "0070=other\n", 70, u"other"_qs},
    {"missing_file_leaves_english", kHead + "0070=english\n", {}, 70, u"english"_qs},
    {"missing_in_both_is_absent", kHead + "0070=english\n", kHead + "0071=other\n", 72, std::nullopt},
};

struct LoadLanguageCases : LangFolderTest, ::testing::WithParamInterface<TLoadCase> {};

// Each case may write en.txt and xx.txt and then loads xx; an absent number must give -1 from
// IndexOfId and the default from GetText.
TEST_P(LoadLanguageCases, GivesTheText)
{
    const TLoadCase& c = GetParam();
    if (!c.en.isNull())
        Write(QStringLiteral("en.txt"), c.en);
    if (!c.xx.isNull())
        Write(QStringLiteral("xx.txt"), c.xx);
    // Loading succeeds even when xx.txt is missing, as long as the files present can be read.
    ASSERT_TRUE(lang.LoadLanguage(QStringLiteral("xx")));
    if (c.expected) {
        ASSERT_NE(lang.IndexOfId(c.id), -1);
        EXPECT_EQ(lang.GetText(c.id, QStringLiteral("default")), *c.expected);
    } else {
        EXPECT_EQ(lang.IndexOfId(c.id), -1);
        EXPECT_EQ(lang.GetText(c.id, QStringLiteral("default")), QStringLiteral("default"));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LoadLanguageCases, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// en.txt is read as the base under xx, so its duplicate 0001 is held once and replaced by eins,
// leaving two items; loading en itself clears the table first, so 0002 is gone.
TEST_F(LangFolderTest, LoadingEnglishEmptiesTheTableAndEachNumberIsHeldOnce)
{
    Write(QStringLiteral("en.txt"), kHead + "0001=one\n0001=uno\n");
    Write(QStringLiteral("xx.txt"), kHead + "0002=two\n0001=eins\n");
    ASSERT_TRUE(lang.LoadLanguage(QStringLiteral("xx")));
    EXPECT_EQ(lang.Items.size(), 2);
    EXPECT_EQ(lang.GetText(1, {}), QStringLiteral("eins"));
    ASSERT_TRUE(lang.LoadLanguage(QStringLiteral("en")));
    EXPECT_EQ(lang.Items.size(), 1);
    EXPECT_EQ(lang.GetText(2, QStringLiteral("gone")), QStringLiteral("gone"));
    EXPECT_EQ(lang.Code, QStringLiteral("en"));
}

// With no file for the code or for English, loading still succeeds, clears the earlier text and
// sets Code.
TEST_F(LangFolderTest, NoFilesAtAllLeavesAnEmptyTable)
{
    lang.SetText(5, QStringLiteral("stale"));
    ASSERT_TRUE(lang.LoadLanguage(QStringLiteral("de")));
    EXPECT_TRUE(lang.Items.isEmpty());
    EXPECT_EQ(lang.Code, QStringLiteral("de"));
}

// An unreadable xx.txt makes loading fail, yet the English base already read stays.
TEST_F(LangFolderTest, UnreadableFileFailsAndKeepsEnglish)
{
    Write(QStringLiteral("en.txt"), kHead + "0070=english\n");
    WriteUnreadable(QStringLiteral("xx.txt"));
    EXPECT_FALSE(lang.LoadLanguage(QStringLiteral("xx")));
    EXPECT_EQ(lang.GetText(70, {}), QStringLiteral("english"));
}

// No files are needed: only the code decides, and ko keeps its word spaces.
TEST_F(LangFolderTest, WordSpacesFollowTheCode)
{
    for (const char* code : {"cn", "tw", "jp", "ko", "de", "en"}) {
        SCOPED_TRACE(code);
        lang.LoadLanguage(QString::fromLatin1(code));
        // A plain substring test; none of de, en or ko occurs in the string.
        const bool none = QByteArray("cn tw jp").contains(code);
        EXPECT_EQ(lang.NoWordSpaces, none);
    }
}

// SetText replaces a known number in place, so 8 stays at index 1 after 7 is rewritten, and
// appends new numbers; an empty text still counts as present.
TEST(VhLangTable, SetTextReplacesOrAppendsAndGetTextKeepsEmptyTexts)
{
    TVhLang lang;
    lang.SetText(7, QStringLiteral("a"));
    lang.SetText(8, QString());
    lang.SetText(7, QStringLiteral("b"));
    ASSERT_EQ(lang.Items.size(), 2);
    EXPECT_EQ(lang.IndexOfId(8), 1);
    EXPECT_EQ(lang.GetText(7, QStringLiteral("d")), QStringLiteral("b"));
    EXPECT_EQ(lang.GetText(8, QStringLiteral("d")), QString());
    EXPECT_EQ(lang.GetText(9, QStringLiteral("d")), QStringLiteral("d"));
}

// Each value replaces every occurrence of its %n, and a text without placeholders comes back
// unchanged.
TEST(VhLangTable, FormatTextReplacesEveryPlaceholderInOrder)
{
    EXPECT_EQ(TVhLang::FormatText(QStringLiteral("%1 Home Page"), {QStringLiteral("Tickwell")}),
              QStringLiteral("Tickwell Home Page"));
    EXPECT_EQ(TVhLang::FormatText(QStringLiteral("%1, %1"), {QStringLiteral("x")}), QStringLiteral("x, x"));
    // Replacement runs on the running result: a value that holds "%2" is itself replaced.
    EXPECT_EQ(TVhLang::FormatText(QStringLiteral("%1|%2"), {QStringLiteral("%2"), QStringLiteral("y")}),
              QStringLiteral("y|y"));
    EXPECT_EQ(TVhLang::FormatText(QStringLiteral("no place"), {QStringLiteral("x")}),
              QStringLiteral("no place"));
}

} // namespace
