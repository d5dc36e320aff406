// The list of language files, the system language and the choice between list entries.
#include "lang_fixture.h"

#include "platform/system_language.h"

namespace {

// Each list entry is rendered as code, identifier in lower-case hex without leading zeros, and
// name, joined by "|". So 0x0C0A shows as "c0a", and one comparison checks the order and every
// field.
QStringList Listed()
{
    QStringList rows;
    for (const TVhLangListItem& item : VhLangList)
        rows << item.Code + u'|' + QString::number(item.LangId, 16) + u'|' + item.Name;
    return rows;
}

// A .txt file is listed only when it is a regular file with a non-empty name (1000) and a
// readable, non-zero identifier (1001). Files c, d, e, f and g each fail one of these. The list is
// sorted without regard to case, so A comes before b.
TEST_F(LangFolderTest, ListHoldsNamedIdentifiedFilesSortedIgnoringCase)
{
    Write(QStringLiteral("b.txt"), "1000=Bee\n1001=$07\n");
    Write(QStringLiteral("A.txt"), "; raw scan reads every line\n1001=$0c0a\n1000=Ah\n");
    Write(QStringLiteral("c.txt"), "1000=Sea\n");                    // no identifier
    Write(QStringLiteral("d.txt"), "1001=$0D\n");                    // no name
    Write(QStringLiteral("e.txt"), "1000=Ee\n1001=$0\n");            // identifier 0
    Write(QStringLiteral("f.txt"), "1000=Ef\n1001=nine\n");          // identifier unreadable
    Write(QStringLiteral("g.txt"), "1000=\n1001=$11\n");             // empty name
    Write(QStringLiteral("h.txt"), "1000=??Hidden\r\n1001=$12\r\n"); // listed; the menu skips it
    // With two name lines, the later one is the name that gets listed. An identifier without "$"
    // is read as decimal, so 17 is listed as hex 11.
    Write(QStringLiteral("i.txt"), "1000=Old\n1000=\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\n1001=17\n");
    // Lines ended by a lone CR still split, and the blank after the identifier is ignored: "$0A "
    // gives 10, shown as "a".
    Write(QStringLiteral("j.txt"), "1000=Jay\r1001=$0A \r");      // CR line ends, trailing blank
    Write(QStringLiteral("k.lng"), "1000=Kay\n1001=$13\n");       // not a .txt file
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("m.txt"))); // a folder
    BuildLangList();
    EXPECT_EQ(Listed(), QStringList({u"A|c0a|Ah"_qs, u"b|7|Bee"_qs, u"h|12|??Hidden"_qs,
                                     u"i|11|\u65E5\u672C\u8A9E"_qs, u"j|a|Jay"_qs}));
}

TEST_F(LangFolderTest, UnreadableFileIsSkippedAndTheScanGoesOn)
{
    Write(QStringLiteral("a.txt"), "1000=Ay\n1001=$01\n");
    WriteUnreadable(QStringLiteral("b.txt"));
    Write(QStringLiteral("c.txt"), "1000=Sea\n1001=$05\n");
    // Starting must read the list past the unreadable b.txt and create a language object; stopping
    // must undo both.
    StartVhLanguages(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Listed(), QStringList({u"a|1|Ay"_qs, u"c|5|Sea"_qs}));
    ASSERT_NE(VhLang, nullptr);
    StopVhLanguages();
    EXPECT_EQ(VhLang, nullptr);
    EXPECT_TRUE(VhLangList.isEmpty());
}

TEST_F(LangFolderTest, NoFolderGivesAnEmptyList)
{
    SetLangsFolder(dir.filePath(QStringLiteral("absent")));
    // The stale entry shows that building from a missing folder empties the list rather than
    // leaving it as it was.
    VhLangList.append({u"stale"_qs, 9, u"Stale"_qs});
    BuildLangList();
    EXPECT_TRUE(VhLangList.isEmpty());
}

struct TSystemCase {
    const char* name;
    QLocale locale;
    int expected;
};

// English of any region, and the C locale, collapse to the plain identifier 9. Every other locale
// keeps its regional identifier. A traditional-script Chinese locale with no region gets the same
// identifier as Taiwan.
const TSystemCase kSystemCases[] = {
    {"english_uk_becomes_plain_english", QLocale(QLocale::English, QLocale::UnitedKingdom), 9},
    {"english_us_becomes_plain_english", QLocale(QLocale::English, QLocale::UnitedStates), 9},
    {"c_locale_is_english", QLocale::c(), 9},
    {"german_germany", QLocale(QLocale::German, QLocale::Germany), 0x0407},
    {"german_austria", QLocale(QLocale::German, QLocale::Austria), 0x0C07},
    {"spanish_spain", QLocale(QLocale::Spanish, QLocale::Spain), 0x0C0A},
    {"spanish_mexico", QLocale(QLocale::Spanish, QLocale::Mexico), 0x080A},
    {"portuguese_brazil", QLocale(QLocale::Portuguese, QLocale::Brazil), 0x0416},
    {"portuguese_portugal", QLocale(QLocale::Portuguese, QLocale::Portugal), 0x0816},
    {"chinese_china", QLocale(QLocale::Chinese, QLocale::China), 0x0804},
    {"chinese_taiwan", QLocale(QLocale::Chinese, QLocale::Taiwan), 0x0404},
    {"chinese_traditional_script", QLocale(u"zh_Hant"_qs), 0x0404},
    {"chinese_hong_kong", QLocale(QLocale::Chinese, QLocale::HongKong), 0x0C04},
    {"japanese", QLocale(QLocale::Japanese, QLocale::Japan), 0x0411},
    {"korean", QLocale(QLocale::Korean, QLocale::SouthKorea), 0x0412},
    {"norwegian_bokmal", QLocale(QLocale::NorwegianBokmal, QLocale::Norway), 0x0414},
    {"norwegian_nynorsk", QLocale(QLocale::NorwegianNynorsk, QLocale::Norway), 0x0814},
    {"swedish_finland", QLocale(QLocale::Swedish, QLocale::Finland), 0x081D},
    {"ukrainian", QLocale(QLocale::Ukrainian, QLocale::Ukraine), 0x0422},
    {"arabic_egypt", QLocale(QLocale::Arabic, QLocale::Egypt), 0x0C01},
    {"hebrew", QLocale(QLocale::Hebrew, QLocale::Israel), 0x040D},
    {"dutch_belgium", QLocale(QLocale::Dutch, QLocale::Belgium), 0x0813},
    {"serbian_latin", QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia), 0x241A},
};

// Built on the folder fixture, so the language folder is an empty temporary one and VhLangId is 9
// before each locale is started.
struct SystemLanguageCases : LangFolderTest, ::testing::WithParamInterface<TSystemCase> {};

TEST_P(SystemLanguageCases, StartUpSetsTheIdentifier)
{
    StartVhLanguages(GetParam().locale);
    // On failure the identifier is printed in hex, to match the table.
    EXPECT_EQ(VhLangId, GetParam().expected) << Qt::hex << VhLangId;
    StopVhLanguages();
}

INSTANTIATE_TEST_SUITE_P(Locales, SystemLanguageCases, ::testing::ValuesIn(kSystemCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One find case: the identifiers put in the list, VhLangId before the search, and the index and
// VhLangId expected after it.
struct TFindCase {
    const char* name;
    QList<int> listed;
    int langId;
    int expectedIndex;
    int expectedLangId;
};

// An exact identifier match wins. Otherwise a regional identifier falls back to an entry holding
// its primary part (0x0C0A to 10), and VhLangId becomes that entry's identifier. The first of
// equal entries is taken. No match returns -1 and leaves VhLangId alone, and a primary identifier
// never matches a regional entry.
const TFindCase kFindCases[] = {
    {"exact_identifier_wins_over_primary", {10, 0x0C0A}, 0x0C0A, 1, 0x0C0A},
    {"regional_falls_back_to_primary", {7, 10}, 0x0C0A, 1, 10},
    {"nothing_fitting_keeps_the_identifier", {7, 10}, 0x0411, -1, 0x0411},
    {"empty_list", {}, 9, -1, 9},
    {"primary_finds_first_of_equal_entries", {0x16, 0x16}, 0x0816, 0, 0x16},
    {"regional_entry_is_not_found_from_primary", {0x0804}, 4, -1, 4},
};

struct FindLanguageCases : LangFolderTest, ::testing::WithParamInterface<TFindCase> {};

TEST_P(FindLanguageCases, PicksTheEntry)
{
    const TFindCase& c = GetParam();
    // Each entry's code is its identifier in decimal; only the identifier matters to the search.
    for (int id : c.listed)
        VhLangList.append({QString::number(id), id, u"name"_qs});
    VhLangId = c.langId;
    EXPECT_EQ(lang.FindLanguageIndex(), c.expectedIndex);
    EXPECT_EQ(VhLangId, c.expectedLangId);
}

INSTANTIATE_TEST_SUITE_P(Lists, FindLanguageCases, ::testing::ValuesIn(kFindCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VhLanguages, ManualHotkeysFollowThePrimaryLanguage)
{
    const struct {
        int langId;
        bool manual;
    } rows[] = {{0x0401, true}, {0x0804, true}, {4, true},       {0x040D, true},  {0x11, true},
                {0x0412, true}, {9, false},     {0x0407, false}, {0x0C0A, false}, {0x0419, false}};
    // VhLangId is global, so each row sets it before asking. Regional and plain forms of one
    // primary part answer alike, as 0x0804 and 4 both do.
    for (const auto& row : rows) {
        VhLangId = row.langId;
        EXPECT_EQ(UseManualHotkeys(), row.manual) << Qt::hex << row.langId;
    }
}

TEST(VhLanguages, WebLangCodeIsTheUpperCaseIdentifierWithoutDollar)
{
    TVhLang lang;
    // A fresh object answers "09", two hex digits. Once entry 1001 is "$0c0a", the dollar is
    // dropped and the digits are upper-cased.
    EXPECT_EQ(lang.WebLangCode(), QStringLiteral("09"));
    lang.SetText(1001, QStringLiteral("$0c0a"));
    EXPECT_EQ(lang.WebLangCode(), QStringLiteral("0C0A"));
}

} // namespace
