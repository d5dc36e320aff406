// The INI document alone: what a file's bytes read as, and the bytes it is written back as.
#include "settings/ini_document.h"

#include <QStringEncoder>
#include <gtest/gtest.h>
#include <string_view>

namespace {
using namespace std::string_view_literals;

// The one section name every case and edit looks up; Find, SetValue, Remove and ValueCount all
// take the section first.
const QString Main = QStringLiteral("Main");

// Builds the array from the view's pointer and length, not from a C string, so an embedded NUL as
// in "x\0y"sv stays part of the bytes instead of ending them.
QByteArray Bytes(std::string_view v)
{
    return {v.data(), static_cast<qsizetype>(v.size())};
}

// Puts the given mark bytes in front of the text encoded as e. Stateless makes each encode call
// independent of earlier ones, and since no WriteBom flag is passed, the mark comes only from the
// mark argument, for example "\xFF\xFE" for little-endian.
QByteArray Utf16(QStringConverter::Encoding e, const QString& text, std::string_view mark)
{
    QStringEncoder encoder(e, QStringConverter::Flag::Stateless);
    return Bytes(mark) + QByteArray(encoder.encode(text));
}

// One input file, the bytes Serialize must produce after the mark, and the name looked up in
// section Main; a nullopt value means the name must not be found there.
struct DocumentCase {
    const char* name;
    QByteArray file;
    QByteArray written; // without the byte-order mark
    QString find;
    std::optional<QString> value;
};

class Document : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(Document, ReadsAndWritesBackAsTheFileWouldBeRead)
{
    const DocumentCase& c = GetParam();
    // Parsed without the mark out-parameter; only the second parse below asks whether a UTF-8 mark
    // was seen.
    const TIniDocument doc = TIniDocument::Parse(c.file);
    const QByteArray written = doc.Serialize();
    // The output always starts with the UTF-8 mark, whatever the input's encoding, so even the
    // empty file is expected to serialize as just those three bytes.
    EXPECT_EQ(written, "\xEF\xBB\xBF" + c.written);
    EXPECT_EQ(doc.Find(Main, c.find), c.value);
    // Read again, the written form is the same document.
    bool utf8Bom = false;
    // The written bytes start with the UTF-8 mark, so this parse must report it.
    const TIniDocument again = TIniDocument::Parse(written, &utf8Bom);
    EXPECT_TRUE(utf8Bom);
    // Parsing the written form and serializing again must give identical bytes, so the written
    // form is a fixed point and repeated saves cannot drift.
    EXPECT_EQ(again.Serialize(), written);
    EXPECT_EQ(again.Find(Main, c.find), c.value);
    // The same over its own written bytes.
    TIniDocument rebased = doc;
    rebased.Rebase(written);
    EXPECT_EQ(rebased.Serialize(), written);
    EXPECT_EQ(rebased.Find(Main, c.find), c.value);
}

const QString Text = QStringLiteral("[Main]\r\nName=Zeit \u00e4\r\n");

// The expected outputs show the rules. Comments, blank lines, lines before the first section and
// lines with no '=' are dropped. Blanks around names and values are trimmed ("B = 2 " becomes
// "B=2"). Every section ends with an empty line. A repeated section merges into the first spelling
// ("[b]" Z=3 moves under "[B]", so Z is not in Main). Markless bytes that are not UTF-8 read as
// cp1252 (0x80 becomes the euro sign). After a UTF-8 mark, bad bytes become U+FFFD. Names match by
// case folding, so the Kelvin sign matches "k".
INSTANTIATE_TEST_SUITE_P(
    Files, Document,
    ::testing::Values(
        DocumentCase{"comments_blanks_and_lines_before_a_section",
                     Bytes("; c\r\nA=1\r\n\r\n[Main]\r\n  ;x=1\r\nB = 2 \r\n"),
                     Bytes("[Main]\r\nB=2\r\n\r\n"), "b", "2"},
        DocumentCase{"first_value_wins_in_any_case_and_section_spelling",
                     Bytes("[Main]\r\nKey=1\r\nKEY=2\r\n[main]\r\nkey=3\r\nOther=4\r\n"),
                     Bytes("[Main]\r\nKey=1\r\nOther=4\r\n\r\n"), "kEy", "1"},
        DocumentCase{"lone_cr_and_lf_break_lines", Bytes("[Main]\rA=1\nB=2\r\n\r\nC=3"),
                     Bytes("[Main]\r\nA=1\r\nB=2\r\nC=3\r\n\r\n"), "C", "3"},
        DocumentCase{"control_characters_at_the_ends_are_blanks",
                     Bytes("[Main]\r\n\tA\x01=\x1f 1\x1a\r\n\x1a"), Bytes("[Main]\r\nA=1\r\n\r\n"), "A", "1"},
        DocumentCase{"control_characters_inside_stay",
                     Bytes("[Main]\r\nA\x01"
                           "B=x\0y\r\n"sv),
                     Bytes("[Main]\r\nA\x01"
                           "B=x\0y\r\n\r\n"sv),
                     QStringLiteral("A\x01"
                                    "B"),
                     QString::fromUtf8("x\0y"sv)},
        DocumentCase{"lines_without_a_name_or_a_closing_bracket",
                     Bytes("[Main]\r\njunk\r\n[broken\r\n=v\r\nA==b\r\n"),
                     Bytes("[Main]\r\n=v\r\nA==b\r\n\r\n"), "", "v"},
        DocumentCase{"sections_keep_their_order", Bytes("[B]\r\nX=1\r\n[Main]\r\nY=2\r\n[b]\r\nZ=3\r\n"),
                     Bytes("[B]\r\nX=1\r\nZ=3\r\n\r\n[Main]\r\nY=2\r\n\r\n"), "Z", std::nullopt},
        DocumentCase{"utf16_le", Utf16(QStringConverter::Utf16LE, Text, "\xFF\xFE"),
                     Bytes("[Main]\r\nName=Zeit \xC3\xA4\r\n\r\n"), "NAME", QStringLiteral("Zeit \u00e4")},
        DocumentCase{"utf16_be", Utf16(QStringConverter::Utf16BE, Text, "\xFE\xFF"),
                     Bytes("[Main]\r\nName=Zeit \xC3\xA4\r\n\r\n"), "name", QStringLiteral("Zeit \u00e4")},
        DocumentCase{"invalid_utf8_is_cp1252", Bytes("[Main]\r\nName=\x80 \xE4\r\n"),
                     Bytes("[Main]\r\nName=\xE2\x82\xAC \xC3\xA4\r\n\r\n"), "Name",
                     QStringLiteral("\u20ac \u00e4")},
        DocumentCase{"utf8_without_a_mark", Bytes("[Main]\r\nName=\xC3\xA4\r\n"),
                     Bytes("[Main]\r\nName=\xC3\xA4\r\n\r\n"), "Name", QStringLiteral("\u00e4")},
        DocumentCase{"invalid_utf8_after_a_mark_reads_as_replacements",
                     Bytes("\xEF\xBB\xBF[Main]\r\nName=a\xFF"
                           "b\r\n"),
                     Bytes("[Main]\r\nName=a\xEF\xBF\xBD"
                           "b\r\n\r\n"),
                     "Name", QStringLiteral("a\ufffdb")},
        DocumentCase{"a_kelvin_sign_is_a_k",
                     Bytes("[Main]\r\n\xE2\x84\xAA"
                           "ey=1\r\nkey=2\r\n"),
                     Bytes("[Main]\r\n\xE2\x84\xAA"
                           "ey=1\r\n\r\n"),
                     "KEY", "1"},
        DocumentCase{"umlauts_in_either_case_are_one_name", Bytes("[Main]\r\n\xC3\x84=1\r\n\xC3\xA4=2\r\n"),
                     Bytes("[Main]\r\n\xC3\x84=1\r\n\r\n"), QStringLiteral("\u00e4"), "1"},
        DocumentCase{"empty_file", QByteArray(), QByteArray(), "A", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Remove matches without case and returns false once the name is gone. Setting a removed name
// appends it at the end of its section, so B follows C. Setting an existing name replaces it in
// place and keeps the stored spelling, so "A" stays although "a" was given. Line breaks in a name
// or value become one blank each, so "5\r\n6" is written as "5 6". An unknown section is appended
// with its closing empty line.
TEST(DocumentEdits, SetRemoveAndSetAgainKeepTheFileOrderAReaderExpects)
{
    TIniDocument doc = TIniDocument::Parse("\xEF\xBB\xBF[Main]\r\nA=1\r\nB=2\r\nC=3\r\n");
    EXPECT_TRUE(doc.Remove(Main, QStringLiteral("b")));
    EXPECT_FALSE(doc.Remove(Main, QStringLiteral("B")));
    EXPECT_FALSE(doc.Find(Main, QStringLiteral("B")));
    EXPECT_EQ(doc.ValueCount(Main), 2);
    doc.SetValue(Main, QStringLiteral("B"), QStringLiteral("4"));      // back at the end
    doc.SetValue(Main, QStringLiteral("a"), QStringLiteral("5\r\n6")); // in place, its spelling kept
    doc.SetValue(QStringLiteral("Other"), QStringLiteral("X\nY"), QStringLiteral("\u00e4"));
    EXPECT_EQ(doc.ValueCount(Main), 3);
    const QByteArray expected(
        "\xEF\xBB\xBF[Main]\r\nA=5 6\r\nC=3\r\nB=4\r\n\r\n[Other]\r\nX Y=\xC3\xA4\r\n\r\n");
    const QByteArray written = doc.Serialize();
    EXPECT_EQ(written, expected);
    // Over its written bytes it reads and edits as before.
    TIniDocument over = doc;
    over.Rebase(written);
    EXPECT_EQ(over.Find(Main, QStringLiteral("b")), QStringLiteral("4"));
    EXPECT_EQ(over.Find(QStringLiteral("OTHER"), QStringLiteral("x y")), QStringLiteral("\u00e4"));
    EXPECT_EQ(over.ValueCount(Main), 3);
    over.SetValue(Main, QStringLiteral("C"), QStringLiteral("7"));
    EXPECT_TRUE(over.Remove(Main, QStringLiteral("A")));
    EXPECT_EQ(over.Serialize(),
              QByteArray("\xEF\xBB\xBF[Main]\r\nC=7\r\nB=4\r\n\r\n[Other]\r\nX Y=\xC3\xA4\r\n\r\n"));
}

// Of 5000 names, every third (0, 3, 6, …) is removed and every sixth is set again. That leaves
// 1667 − 834 = 833 missing and 4167 present, with each lookup using yet another spelling of the
// name.
TEST(DocumentEdits, ManyNamesRemovedAndAddedAgainAreAllFound)
{
    TIniDocument doc;
    constexpr int Count = 5000;
    for (int i = 0; i < Count; ++i)
        doc.SetValue(Main, QStringLiteral("Lap%1").arg(i), QString::number(i));
    for (int i = 0; i < Count; i += 3)
        EXPECT_TRUE(doc.Remove(Main, QStringLiteral("LAP%1").arg(i)));
    for (int i = 0; i < Count; i += 6)
        doc.SetValue(Main, QStringLiteral("lap%1").arg(i), QStringLiteral("again"));
    int expectedCount = 0;
    for (int i = 0; i < Count; ++i) {
        const std::optional<QString> v = doc.Find(Main, QStringLiteral("lAp%1").arg(i));
        // The %6 test must come before %3, since every multiple of 6 is also a multiple of 3. For
        // example, i=6 gives "again", i=3 gives nullopt and i=7 gives "7".
        const std::optional<QString> expected = i % 6 == 0   ? std::optional(QStringLiteral("again"))
                                                : i % 3 == 0 ? std::nullopt
                                                             : std::optional(QString::number(i));
        // Stops at the first mismatch, and the streamed i tells which name failed.
        ASSERT_EQ(v, expected) << i;
        expectedCount += expected ? 1 : 0;
    }
    EXPECT_EQ(doc.ValueCount(Main), expectedCount);
    const QByteArray written = doc.Serialize();
    // After thousands of edits the written bytes must still be a fixed point of Parse and
    // Serialize.
    EXPECT_EQ(TIniDocument::Parse(written).Serialize(), written);
    doc.Rebase(written);
    EXPECT_EQ(doc.Serialize(), written);
    EXPECT_EQ(doc.ValueCount(Main), expectedCount);
    EXPECT_EQ(doc.Find(Main, QStringLiteral("LAP6")), QStringLiteral("again"));
    EXPECT_FALSE(doc.Find(Main, QStringLiteral("LAP3")));
    EXPECT_EQ(doc.Find(Main, QStringLiteral("LAP7")), QStringLiteral("7"));
}

// Only the last of 200000 texts may appear, once, and still between First and Last. arg(i, 12, 10,
// '0') pads every text to the same width, so i=199999 gives "000000199999".
TEST(DocumentEdits, AValueSetOverAndOverIsWrittenOnceWithItsLastText)
{
    TIniDocument doc = TIniDocument::Parse("\xEF\xBB\xBF[Main]\r\nFirst=1\r\nStamp=0\r\nLast=2\r\n");
    // Far more than the document keeps of old texts before it tidies up.
    for (int i = 0; i < 200000; ++i)
        doc.SetValue(Main, QStringLiteral("Stamp"),
                     QStringLiteral("46000,%1").arg(i, 12, 10, QLatin1Char('0')));
    EXPECT_EQ(doc.Serialize(),
              QByteArray("\xEF\xBB\xBF[Main]\r\nFirst=1\r\nStamp=46000,000000199999\r\nLast=2\r\n\r\n"));
}

// ForEachIndexed is expected to call back once per index from 0 to count−1, in index order. Each
// call gets the name formed from the prefix and index in the prefix's spelling ("Lap4" although
// the file has "LAP4"), and nullopt where no such name exists (shown as "-"). This holds wherever,
// and in whatever case, the names stand in the file. Lap1, removed and set again, is still
// reported at index 1 with its new value.
TEST(DocumentEdits, AnIndexedListIsReadInOrderWhereverItsNamesStand)
{
    TIniDocument doc =
        TIniDocument::Parse("\xEF\xBB\xBF[Main]\r\nLap0=a\r\nLAP4=e\r\nLap1=b\r\nlap3=d\r\nX=1\r\n");
    doc.Remove(Main, QStringLiteral("Lap1"));
    doc.SetValue(Main, QStringLiteral("Lap1"), QStringLiteral("b2"));
    QStringList seen;
    doc.ForEachIndexed(Main, u"Lap", 6, [&](int i, QStringView name, std::optional<QByteArrayView> value) {
        // The value arrives as raw bytes and is decoded as UTF-8 here.
        seen << QStringLiteral("%1 %2 %3").arg(i).arg(name).arg(value ? QString::fromUtf8(*value) : "-");
    });
    EXPECT_EQ(seen, (QStringList{"0 Lap0 a", "1 Lap1 b2", "2 Lap2 -", "3 Lap3 d", "4 Lap4 e", "5 Lap5 -"}));
}
} // namespace
