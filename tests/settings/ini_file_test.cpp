/*
 * Tests TAppIni, the settings store over a file, along with the data-folder choice and the
 * prepared folders. The IniFile fixture gives each test a fresh temporary folder, a Data.ini path
 * in it that need not exist, and an English (United States) locale. Open builds a new store on
 * that path each time, so tests can open twice to see what a fresh reader finds, or to let two
 * stores write the same file. Exact-byte expectations fix the written form: a UTF-8 mark, section
 * Main, CRLF line ends and a closing empty line.
 */
#include "platform/data_folder.h"
#include "platform/file_store.h"
#include "settings/app_ini.h"
#include "support/temp_files.h"

#include <QDir>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cmath>
#include <gtest/gtest.h>

namespace {
const QByteArray Bom("\xEF\xBB\xBF");

struct IniFile : ::testing::Test {
    QTemporaryDir dir;
    // Initialized from dir, so dir must stay declared above it; members are initialized in
    // declaration order.
    QString path = dir.filePath(QStringLiteral("Data.ini"));
    // A "." decimal locale, so floats are written with a point unless a test switches locale
    // inside its own scope.
    TLocaleScope locale{QLocale(QLocale::English, QLocale::UnitedStates)};

    // The only setup a store needs here is its file name; each call yields a store independent of
    // earlier ones.
    std::unique_ptr<TAppIni> Open()
    {
        auto ini = std::make_unique<TAppIni>();
        ini->SetFileName(path);
        return ini;
    }
};

// The file is checked before any read, so reads of absent names give their defaults without
// creating it. Each write reaches disk at once, since the bytes are read right after.
TEST_F(IniFile, WithoutAFileEveryReadGivesItsDefaultAndTheFirstWriteCreatesIt)
{
    auto ini = Open();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(ini->ReadInteger(QStringLiteral("TimeFormat"), 1), 1);
    EXPECT_TRUE(ini->ReadBool(QStringLiteral("IsClear"), true));
    EXPECT_EQ(ini->ReadString(QStringLiteral("Name"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(ini->ReadFloat(QStringLiteral("StartTime"), 2.5), 2.5);

    ini->WriteInteger(QStringLiteral("TimeFormat"), 3);
    ini->WriteBool(QStringLiteral("IsClear"), false);
    ini->WriteString(QStringLiteral("Caption"), QStringLiteral("Zeit \u00e4"));
    EXPECT_EQ(ReadBytes(path), Bom + "[Main]\r\nTimeFormat=3\r\nIsClear=0\r\nCaption=Zeit \xC3\xA4\r\n\r\n");
}

// B is replaced in its own line and New goes to the end of Main. Other sections stay with trimmed
// blanks ("Keep = me" becomes "Keep=me"). The comment and the empty line between B and C are
// dropped, and each section still ends with one empty line.
TEST_F(IniFile, RewritingKeepsLinesInPlaceAndOtherSectionsWhileCommentsGo)
{
    WriteBytes(path, Bom +
                         "; a comment\r\n[Other]\r\nKeep = me\r\n\r\n[Main]\r\nA=1\r\n  B  =  two words  \r\n"
                         "\r\nC=3\r\n[Last]\r\nZ=26\r\n");
    auto ini = Open();
    EXPECT_EQ(ini->ReadString(QStringLiteral("B"), {}), QStringLiteral("two words"));
    ini->WriteInteger(QStringLiteral("B"), 22);
    ini->WriteInteger(QStringLiteral("New"), 4);
    EXPECT_EQ(ReadBytes(path), Bom + "[Other]\r\nKeep=me\r\n\r\n[Main]\r\nA=1\r\nB=22\r\nC=3\r\nNew=4\r\n\r\n"
                                     "[Last]\r\nZ=26\r\n\r\n");
}

TEST_F(IniFile, NamesMatchWithoutCaseAndStayOneLine)
{
    auto ini = Open();
    ini->WriteInteger(QStringLiteral("TimeFormat"), 2);
    EXPECT_TRUE(ini->ValueExists(QStringLiteral("TIMEFORMAT")));
    EXPECT_EQ(ini->ReadInteger(QStringLiteral("timeformat"), 0), 2);
    ini->WriteInteger(QStringLiteral("timeFORMAT"), 3);
    // A rewrite under another casing keeps the first spelling and a single line. The two trailing
    // empty entries match the section's closing empty line and the end after it.
    EXPECT_EQ(FileLines(path), (QStringList{"[Main]", "TimeFormat=3", "", ""}));
    EXPECT_EQ(Open()->ReadInteger(QStringLiteral("TimeFormat"), 0), 3);
}

// One stored text and what ReadInteger and ReadBool are expected to make of it.
struct TextCase {
    const char* name;
    const char* text;
    int asInteger; // with the default 99
    int asBool;    // 1 true, 0 false, -1 the default
};

class IntegerText : public IniFile, public ::testing::WithParamInterface<TextCase> {};

// ReadBool follows the integer reading: any nonzero number is true, 0 is false, and text
// ReadInteger rejects gives the default.
TEST_P(IntegerText, ReadsAsIntegerAndBoolean)
{
    WriteBytes(path, Bom + "[Main]\r\nV=" + QByteArray(GetParam().text) + "\r\n");
    auto ini = Open();
    EXPECT_EQ(ini->ReadInteger(QStringLiteral("V"), 99), GetParam().asInteger);
    const int expectedBool = GetParam().asBool;
    // For rejected text both defaults are tried, so the result must follow the default rather than
    // happen to equal it.
    if (expectedBool < 0) {
        EXPECT_TRUE(ini->ReadBool(QStringLiteral("V"), true));
        EXPECT_FALSE(ini->ReadBool(QStringLiteral("V"), false));
    } else {
        // The default passed is the opposite of the expected result, so returning the default
        // could not pass by chance.
        EXPECT_EQ(ini->ReadBool(QStringLiteral("V"), expectedBool == 0), expectedBool == 1);
    }
}

// Hex needs a 0x or 0X prefix and at most 32 bits; 0xFFFFFFFF wraps to −1 and nine digits are
// rejected. Decimal must fit in int, so −2147483648 is read but 2147483648 is not. A plus sign,
// trailing letters, a fraction or "true" make the text invalid. Leading blanks and a trailing 0x1A
// are dropped.
INSTANTIATE_TEST_SUITE_P(
    Texts, IntegerText,
    ::testing::Values(TextCase{"hex_lower_x", "0x1A", 26, 1}, TextCase{"hex_upper_x", "0X1a", 26, 1},
                      TextCase{"hex_all_bits", "0xFFFFFFFF", -1, 1},
                      TextCase{"hex_too_long", "0x100000000", 99, -1},
                      TextCase{"hex_without_digits", "0x", 99, -1}, TextCase{"letters", "abc", 99, -1},
                      TextCase{"digits_then_letters", "12abc", 99, -1}, TextCase{"empty", "", 99, -1},
                      TextCase{"two_is_true", "2", 2, 1}, TextCase{"zero_is_false", "0", 0, 0},
                      TextCase{"minus_one_is_true", "-1", -1, 1}, TextCase{"plus_sign", "+3", 99, -1},
                      TextCase{"lowest", "-2147483648", INT_MIN, 1},
                      TextCase{"one_beyond_highest", "2147483648", 99, -1},
                      TextCase{"leading_blank_trimmed", "   7", 7, 1}, TextCase{"float_text", "1.5", 99, -1},
                      TextCase{"end_of_file_mark", "5\x1A", 5, 1}, TextCase{"word_true", "true", 99, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// A value and the text it must be written as under a "." locale.
struct FloatCase {
    const char* name;
    double value;
    const char* pointText; // under a locale with "." as decimal separator
};

class FloatText : public IniFile, public ::testing::WithParamInterface<FloatCase> {};

TEST_P(FloatText, IsWrittenInTheLocaleAndReadBackUnderEither)
{
    const auto& c = GetParam();
    // "5.78703703703704E-6" becomes "5,78703703703704E-6"; a text with no point, like "1E20",
    // stays as it is.
    QString commaText = QString::fromLatin1(c.pointText).replace(QLatin1Char('.'), QLatin1Char(','));
    {
        // Limited to this block, so the reads below run under the fixture's "." locale again.
        TLocaleScope german(QLocale(QLocale::German, QLocale::Germany));
        Open()->WriteFloat(QStringLiteral("F"), c.value);
        // Entry 1 is the first line after "[Main]".
        EXPECT_EQ(FileLines(path).value(1), QStringLiteral("F=") + commaText);
    }
    // Read back under a "." locale, then written there and read under the "," one.
    // Fifteen digits are kept, so a stamp comes back within a few units of the last place.
    const double tolerance = std::abs(c.value) * 1e-14;
    auto ini = Open();
    EXPECT_NEAR(ini->ReadFloat(QStringLiteral("F"), -1), c.value, tolerance);
    ini->WriteFloat(QStringLiteral("F"), c.value);
    EXPECT_EQ(FileLines(path).value(1), QStringLiteral("F=") + QLatin1String(c.pointText));
    // This scope lasts to the end of the test, covering only the final read.
    TLocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_NEAR(Open()->ReadFloat(QStringLiteral("F"), -1), c.value, tolerance);
}

// Written texts keep 15 significant digits ("46000.4309042014" has 5 + 10), switch to an "E"
// exponent for very small or large values, and show no "+" or trailing zeros.
INSTANTIATE_TEST_SUITE_P(
    Values, FloatText,
    ::testing::Values(FloatCase{"twelve_and_a_half", 12.5, "12.5"}, FloatCase{"whole", 46000, "46000"},
                      FloatCase{"stamp_with_ms", 46000.0 + 37230123.0 / 86400000.0, "46000.4309042014"},
                      FloatCase{"short_lap_in_exponent_form", 0.5 / 86400.0, "5.78703703703704E-6"},
                      FloatCase{"negative", -2.25, "-2.25"}, FloatCase{"huge", 1e20, "1E20"},
                      FloatCase{"zero", 0.0, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Empty text, two points, letters, inf, nan and a bare exponent all give the default. "1,5e-3"
// under the English locale still reads as 0.0015, so a comma is accepted as the decimal sign.
TEST_F(IniFile, FloatTextsThatAreNoNumberGiveTheDefault)
{
    WriteBytes(path, Bom + "[Main]\r\nA=\r\nB=1.2.3\r\nC=abc\r\nD=inf\r\nE=nan\r\nF=1e\r\nG=1,5e-3\r\n");
    auto ini = Open();
    for (const char* name : {"A", "B", "C", "D", "E", "F"})
        EXPECT_EQ(ini->ReadFloat(QLatin1String(name), 7.5), 7.5) << name;
    EXPECT_DOUBLE_EQ(ini->ReadFloat(QStringLiteral("G"), 7.5), 0.0015);
}

// A list is stored as a count under name+"ListCount" and items under name+"List"+index. Shrinking
// from five to three drops items 3 and 4 within a single file write, counted by FileWrites.
TEST_F(IniFile, AListOfThreeOverFiveLeavesThreeInOneWrite)
{
    auto ini = Open();
    ini->WriteList(QStringLiteral("Recent"), {"a", "b", "c", "d", "e"});
    const quint64 writes = ini->FileWrites();
    ini->WriteList(QStringLiteral("Recent"), {"x", "y", "z"});
    EXPECT_EQ(ini->FileWrites(), writes + 1);
    EXPECT_EQ(FileLines(path), (QStringList{"[Main]", "RecentListCount=3", "RecentList0=x", "RecentList1=y",
                                            "RecentList2=z", "", ""}));
    QStringList list;
    Open()->ReadList(QStringLiteral("Recent"), list);
    EXPECT_EQ(list, (QStringList{"x", "y", "z"}));
}

struct CountCase {
    const char* name;
    const char* file;
    QStringList expected;
};

class ListCount : public IniFile, public ::testing::WithParamInterface<CountCase> {};

TEST_P(ListCount, ReadsNoMoreItemsThanStored)
{
    WriteBytes(path, Bom + GetParam().file);
    // Preset with "stale" so the result shows ReadList replaces the list's contents instead of
    // appending.
    QStringList list{"stale"};
    Open()->ReadList(QStringLiteral("L"), list);
    EXPECT_EQ(list, GetParam().expected);
}

// A stored count of 2 with one item gives "a" plus an empty entry. A negative or absent count
// gives an empty list. A count of two billion still yields only two entries here.
INSTANTIATE_TEST_SUITE_P(
    Counts, ListCount,
    ::testing::Values(
        CountCase{"missing_item_reads_empty", "[Main]\r\nLListCount=2\r\nLList0=a\r\n", {"a", ""}},
        CountCase{"negative_count_is_empty", "[Main]\r\nLListCount=-4\r\nLList0=a\r\n", {}},
        CountCase{"huge_count_is_bounded", "[Main]\r\nLListCount=2000000000\r\nLList0=a\r\n", {"a", ""}},
        CountCase{"no_count_is_empty", "[Main]\r\nLList0=a\r\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct EncodingCase {
    const char* name;
    QByteArray bytes;
};

// Encodes with the mark for the chosen byte order put in front, so the file's encoding can be
// detected from its first bytes.
QByteArray Utf16(const QString& text, bool bigEndian)
{
    QStringEncoder e(bigEndian ? QStringEncoder::Utf16BE : QStringEncoder::Utf16LE);
    return (bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE")) + QByteArray(e.encode(text));
}

const QString EncodedText = QStringLiteral("[Main]\r\nName=Caf\u00e9 \u20ac\r\nN=5\r\n");

class OtherEncoding : public IniFile, public ::testing::WithParamInterface<EncodingCase> {};

// Opening alone, without any read or write, rewrites the file as UTF-8 with a mark. Line ends
// become CRLF and a final one is added, as the LF-only case without a last line end shows. No
// closing empty line is added here, because the bytes after the mark must equal EncodedText
// exactly.
TEST_P(OtherEncoding, IsRewrittenAsUtf8WithMarkWhenOpened)
{
    WriteBytes(path, GetParam().bytes);
    auto ini = Open();
    const QByteArray converted = ReadBytes(path);
    EXPECT_TRUE(converted.startsWith(Bom));
    EXPECT_EQ(QString::fromUtf8(converted.mid(3)), EncodedText);
    EXPECT_EQ(ini->ReadString(QStringLiteral("Name"), {}), QStringLiteral("Caf\u00e9 \u20ac"));
    EXPECT_EQ(ini->ReadInteger(QStringLiteral("N"), 0), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OtherEncoding,
    ::testing::Values(EncodingCase{"windows_code_page", "[Main]\r\nName=Caf\xE9 \x80\r\nN=5\r\n"},
                      EncodingCase{"utf16_little_endian", Utf16(EncodedText, false)},
                      EncodingCase{"utf16_big_endian", Utf16(EncodedText, true)},
                      EncodingCase{"utf8_without_mark", EncodedText.toUtf8()},
                      EncodingCase{"unix_line_ends", "[Main]\nName=Caf\xC3\xA9 \xE2\x82\xAC\nN=5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFile, ALineBreakInAValueCannotAddNamesOrSections)
{
    auto ini = Open();
    // CR, LF and CRLF each become one blank ("bad [Main] IsClear=1 end"), so a fresh reader finds
    // no IsClear and no second Main.
    ini->WriteString(QStringLiteral("ExceptMessage"), QStringLiteral("bad\r\n[Main]\nIsClear=1\rend"));
    auto again = Open();
    EXPECT_FALSE(again->ValueExists(QStringLiteral("IsClear")));
    EXPECT_EQ(again->ReadString(QStringLiteral("ExceptMessage"), {}),
              QStringLiteral("bad [Main] IsClear=1 end"));
}

TEST_F(IniFile, AGroupIsOneWriteAndTheFileChangesOnlyAtItsEnd)
{
    auto ini = Open();
    ini->WriteInteger(QStringLiteral("Before"), 1);
    const QByteArray before = ReadBytes(path);
    const quint64 writes = ini->FileWrites();
    {
        // While the group lives, writes change memory only; its end makes exactly one file write
        // for all fifty.
        TAppIniUpdate group(*ini);
        for (int i = 0; i < 50; ++i)
            ini->WriteInteger(QStringLiteral("V") + QString::number(i), i);
        EXPECT_EQ(ini->ReadInteger(QStringLiteral("V49"), -1), 49); // memory has it already
        EXPECT_EQ(ReadBytes(path), before);
    }
    EXPECT_EQ(ini->FileWrites(), writes + 1);
    EXPECT_EQ(Open()->ReadInteger(QStringLiteral("V49"), -1), 49);
}

TEST_F(IniFile, ADeletionReachesTheFileWithTheNextWrite)
{
    auto ini = Open();
    ini->WriteInteger(QStringLiteral("Gone"), 1);
    // The deletion matches without case and takes effect in memory at once, but a fresh store
    // still finds Gone on disk until some later write.
    EXPECT_TRUE(ini->DeleteValue(QStringLiteral("GONE")));
    EXPECT_FALSE(ini->ValueExists(QStringLiteral("Gone")));
    EXPECT_TRUE(Open()->ValueExists(QStringLiteral("Gone")));
    ini->WriteInteger(QStringLiteral("Other"), 2);
    EXPECT_FALSE(Open()->ValueExists(QStringLiteral("Gone")));
}

// Each store's write must keep the values and deletions the other already put in the file, not
// overwrite them with its own older copy. The first store's last write keeps Shared=22 and the
// removal of Old.
TEST_F(IniFile, TwoStoresOnOneFileMergeTheirChangesAndDeletions)
{
    WriteBytes(path, Bom + "[Main]\r\nShared=0\r\nOld=1\r\n");
    auto first = Open();
    auto second = Open();
    first->WriteInteger(QStringLiteral("StartTime"), 1);
    second->WriteInteger(QStringLiteral("2StartTime"), 2);
    second->DeleteValue(QStringLiteral("Old"));
    second->WriteInteger(QStringLiteral("Shared"), 22);
    first->WriteInteger(QStringLiteral("IsClear"), 0); // knows nothing of the second's changes
    auto file = Open();
    EXPECT_EQ(file->ReadInteger(QStringLiteral("StartTime"), -1), 1);
    EXPECT_EQ(file->ReadInteger(QStringLiteral("2StartTime"), -1), 2);
    EXPECT_EQ(file->ReadInteger(QStringLiteral("Shared"), -1), 22);
    EXPECT_EQ(file->ReadInteger(QStringLiteral("IsClear"), -1), 0);
    EXPECT_FALSE(file->ValueExists(QStringLiteral("Old")));
    // A write also brings the other copy's values into memory.
    EXPECT_EQ(first->ReadInteger(QStringLiteral("2StartTime"), -1), 2);
}

// Stamps are fixed width: another copy's new stamp leaves the file's size as it was.
TEST_F(IniFile, AnotherCopysChangeOfTheSameLengthIsKept)
{
    // Both stores open on the same bytes; the other's new text has the same length as the old one,
    // so the file's size stays as it was.
    WriteBytes(path, Bom + "[Main]\r\n2StartTime=46000,5\r\n\r\n"); // as the store writes it
    auto ours = Open();
    auto other = Open();
    const qint64 size = QFileInfo(path).size();
    other->WriteString(QStringLiteral("2StartTime"), QStringLiteral("46001,7"));
    ASSERT_EQ(QFileInfo(path).size(), size);
    // Our write must still keep the other's new text, so the test needs that change detected even
    // though the size did not move.
    ours->WriteInteger(QStringLiteral("TimeFormat"), 2);
    EXPECT_EQ(FileLines(path), (QStringList{"[Main]", "2StartTime=46001,7", "TimeFormat=2", "", ""}));
}

struct DoubledCase {
    const char* name;
    QByteArray lines;
};
// The same name given twice: in one spelling, in another case, with blanks, or in a second Main
// section.
class DoubledName : public IniFile, public ::testing::WithParamInterface<DoubledCase> {};
// The first value wins and counts once, and after any write the file keeps only that line in its
// first spelling; the case-insensitive filter would also catch "timeformat".
TEST_P(DoubledName, FirstOneWinsAndTheFileKeepsOneLine)
{
    WriteBytes(path, Bom + "[Main]\r\n" + GetParam().lines);
    auto ini = Open();
    EXPECT_EQ(ini->ReadInteger(QStringLiteral("TimeFormat"), 0), 2);
    EXPECT_EQ(ini->ValueCount(), 1);
    ini->WriteInteger(QStringLiteral("Other"), 1);
    EXPECT_EQ(FileLines(path).filter(QStringLiteral("TimeFormat"), Qt::CaseInsensitive),
              QStringList{"TimeFormat=2"});
    EXPECT_EQ(Open()->ReadInteger(QStringLiteral("TimeFormat"), 0), 2);
}
INSTANTIATE_TEST_SUITE_P(
    Names, DoubledName,
    ::testing::Values(DoubledCase{"same_spelling", "TimeFormat=2\r\nTimeFormat=3\r\n"},
                      DoubledCase{"other_case", "TimeFormat=2\r\ntimeformat=3\r\n"},
                      DoubledCase{"blanks_around", "TimeFormat=2\r\n  TimeFormat  = 3\r\n"},
                      DoubledCase{"in_a_second_main_section", "TimeFormat=2\r\n[Main]\r\nTimeFormat=3\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder does not exist yet, so the first write fails with an EFileError whose text starts
// with a blank. The value stays in memory, and the next write after the folder exists saves both.
TEST_F(IniFile, AFailedWriteThrowsWithABlankAndTheNextWriteCarriesItsValue)
{
    const QString folder = dir.filePath(QStringLiteral("later"));
    path = folder + QStringLiteral("/Data.ini");
    auto ini = Open();
    try {
        ini->WriteInteger(QStringLiteral("First"), 1);
        FAIL() << "no error for a missing folder";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.what()[0], ' ');
    }
    QDir().mkpath(folder);
    ini->WriteInteger(QStringLiteral("Second"), 2);
    auto again = Open();
    EXPECT_EQ(again->ReadInteger(QStringLiteral("First"), -1), 1);
    EXPECT_EQ(again->ReadInteger(QStringLiteral("Second"), -1), 2);
}

TEST_F(IniFile, AnEmptyFileNameKeepsValuesInMemoryOnly)
{
    TAppIni ini;
    ini.SetFileName(path);
    // Setting an empty name after a real one keeps the store in memory and never creates the
    // earlier file.
    ini.SetFileName(QString());
    ini.WriteInteger(QStringLiteral("A"), 5);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), 0), 5);
    EXPECT_FALSE(QFile::exists(path));
}

// Writing through a symbolic link updates its target and leaves the link itself a link.
TEST_F(IniFile, ALinkedFileStaysALink)
{
    const QString real = dir.filePath(QStringLiteral("real.ini"));
    WriteBytes(real, Bom + "[Main]\r\nA=1\r\n");
    ASSERT_TRUE(QFile::link(real, path));
    Open()->WriteInteger(QStringLiteral("B"), 2);
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(ReadBytes(real), Bom + "[Main]\r\nA=1\r\nB=2\r\n\r\n");
}

// Inputs to ChooseDataFolder and the folder expected from them.
struct FolderCase {
    const char* name;
    const char* program;
    bool portable;
    const char* configHome;
    const char* expected;
};

class DataFolderRule : public ::testing::TestWithParam<FolderCase> {};

// Portable uses the program folder. Otherwise the result is a fixed subfolder of the config home,
// with a trailing slash; a config home already ending in "/" gets no second one.
TEST_P(DataFolderRule, PicksTheProgramFolderOnlyWhenPortable)
{
    const auto& c = GetParam();
    EXPECT_EQ(ChooseDataFolder(QLatin1String(c.program), c.portable, QLatin1String(c.configHome)),
              QLatin1String(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, DataFolderRule,
    ::testing::Values(FolderCase{"writable_program_folder", "/opt/tw/", true, "/home/u/.cfg", "/opt/tw/"},
                      FolderCase{"read_only_program_folder", "/usr/bin/", false, "/home/u/.cfg",
                                 "/home/u/.cfg/tickwell/"},
                      FolderCase{"config_home_with_slash", "/usr/bin/", false, "/c/", "/c/tickwell/"}),
    [](const auto& info) { return std::string(info.param.name); });

// The temp folder comes from TMP, else TEMP, else QDir::tempPath, always with a trailing slash.
// Sounds goes under the program folder with the slash added when missing ("/opt/tw" becomes
// "/opt/tw/Sounds/").
TEST(PreparedFolders, EndWithASlashAndFollowTmpThenTemp)
{
    const QByteArray oldTmp = qgetenv("TMP"), oldTemp = qgetenv("TEMP");
    TAppIni ini;
    qputenv("TMP", "/var/tmp1");
    qputenv("TEMP", "/var/tmp2");
    ini.PrepareFolders(QStringLiteral("/opt/tw"));
    EXPECT_EQ(ini.GetTempFolder(), QStringLiteral("/var/tmp1/"));
    EXPECT_EQ(ini.GetSoundsFolder(), QStringLiteral("/opt/tw/Sounds/"));
    EXPECT_TRUE(ini.GetDocumentsFolder().endsWith(QLatin1Char('/')));
    qunsetenv("TMP");
    ini.PrepareFolders(QStringLiteral("/opt/tw/"));
    EXPECT_EQ(ini.GetTempFolder(), QStringLiteral("/var/tmp2/"));
    qunsetenv("TEMP");
    ini.PrepareFolders(QStringLiteral("/opt/tw/"));
    EXPECT_EQ(ini.GetTempFolder(), QDir::tempPath() + QLatin1Char('/'));
    qputenv("TMP", oldTmp);
    qputenv("TEMP", oldTemp);
    // qgetenv gives a null array for an unset variable, and putting that back would leave it set
    // but empty, so such variables are unset again.
    if (oldTmp.isNull())
        qunsetenv("TMP");
    if (oldTemp.isNull())
        qunsetenv("TEMP");
}
} // namespace
