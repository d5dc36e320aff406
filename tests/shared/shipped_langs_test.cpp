// The language files that ship with the program: each one loads, is listed, carries every
// number of the English file and keeps its placeholders.
#include "lang_fixture.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString kShipped = QStringLiteral(TICKWELL_LANGS_DIR);

const char* const kCodes[] = {"ar", "cn", "cz", "de", "dk", "du", "en", "es", "fi", "fr", "gr", "hu",
                              "it", "jp", "ko", "no", "pl", "pt", "ru", "se", "tr", "tw", "ua"};

// The entries of one file alone: the file is loaded from a folder that holds nothing else.
QList<TVhLangItem> OwnEntries(const QString& code)
{
    QTemporaryDir alone;
    const QString file = code + u".txt"_qs;
    EXPECT_TRUE(QFile::copy(kShipped + u'/' + file, alone.filePath(file)));
    SetLangsFolder(alone.path());
    TVhLang lang;
    EXPECT_TRUE(lang.LoadLanguage(code));
    SetLangsFolder(kShipped);
    return lang.Items;
}

QMap<int, QString> AsMap(const QList<TVhLangItem>& items)
{
    QMap<int, QString> map;
    for (const TVhLangItem& item : items)
        map.insert(item.Id, item.Text);
    return map;
}

QStringList Placeholders(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    QStringList found;
    for (const auto& match : placeholder.globalMatch(text))
        found << match.captured();
    found.sort();
    return found;
}

class ShippedLanguage : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        SetLangsFolder(kShipped);
        BuildLangList();
    }
    void TearDown() override
    {
        SetLangsFolder({});
        VhLangList.clear();
    }
};

TEST_P(ShippedLanguage, IsListedUnderItsOwnIdentifier)
{
    const QString code = QString::fromLatin1(GetParam());
    const auto it = std::find_if(VhLangList.cbegin(), VhLangList.cend(),
                                 [&](const TVhLangListItem& item) { return item.Code == code; });
    ASSERT_NE(it, VhLangList.cend());
    const QMap<int, QString> own = AsMap(OwnEntries(code));
    ASSERT_TRUE(own.contains(1000) && own.contains(1001));
    EXPECT_EQ(it->Name, own[1000]);
    EXPECT_FALSE(it->Name.startsWith(u"??"_qs));
    EXPECT_TRUE(own[1001].startsWith(u'$'));
    bool ok = false;
    EXPECT_EQ(it->LangId, own[1001].mid(1).toInt(&ok, 16));
    EXPECT_TRUE(ok);
}

TEST_P(ShippedLanguage, HasEveryEnglishNumberAndKeepsPlaceholders)
{
    const QString code = QString::fromLatin1(GetParam());
    const QMap<int, QString> english = AsMap(OwnEntries(u"en"_qs));
    const QMap<int, QString> own = AsMap(OwnEntries(code));
    ASSERT_FALSE(english.isEmpty());
    for (auto it = english.cbegin(); it != english.cend(); ++it) {
        SCOPED_TRACE(it.key());
        ASSERT_TRUE(own.contains(it.key()));
        EXPECT_EQ(Placeholders(own[it.key()]), Placeholders(it.value()));
        // Texts that are not words: the address, the page path and the language entries.
        if (it.key() != 163 && it.key() != 165 && it.key() < 1000) {
            EXPECT_FALSE(own[it.key()].trimmed().isEmpty());
        }
    }
    for (auto it = own.cbegin(); it != own.cend(); ++it)
        EXPECT_TRUE(english.contains(it.key())) << "number " << it.key() << " is not in en.txt";
    EXPECT_EQ(own.value(163, u"absent"_qs), QString());
}

// The program runs on Linux desktops: no text speaks of another system.
TEST_P(ShippedLanguage, NamesNoOtherSystem)
{
    static const QRegularExpression otherSystem(u"\\bWindows\\b|\\bWin(32|64)?\\b"_qs);
    const QMap<int, QString> own = AsMap(OwnEntries(QString::fromLatin1(GetParam())));
    for (auto it = own.cbegin(); it != own.cend(); ++it)
        EXPECT_FALSE(otherSystem.match(it.value()).hasMatch())
            << it.key() << ": " << it.value().toStdString();
}

// A number written twice would let the later text hide the earlier one: two texts that took
// the same number.
TEST_P(ShippedLanguage, WritesEachNumberOnce)
{
    QFile file(kShipped + u'/' + QString::fromLatin1(GetParam()) + u".txt"_qs);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    static const QRegularExpression entry(u"^(\\d{4})="_qs);
    QSet<QString> seen;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const auto match = entry.match(QString::fromUtf8(line));
        if (match.hasMatch()) {
            EXPECT_FALSE(seen.contains(match.captured(1))) << "number " << match.captured(1).toStdString();
            seen.insert(match.captured(1));
        }
    }
    EXPECT_FALSE(seen.isEmpty());
}

TEST_P(ShippedLanguage, LoadsOverEnglish)
{
    const QString code = QString::fromLatin1(GetParam());
    TVhLang lang;
    ASSERT_TRUE(lang.LoadLanguage(code));
    EXPECT_EQ(lang.Code, code);
    EXPECT_EQ(AsMap(lang.Items).keys(), AsMap(OwnEntries(u"en"_qs)).keys());
    lang.ApplyLanguage();
    EXPECT_FALSE(lang.MinuteWord.isEmpty());
}

// A number the program asks for that no file carries stays English in every language. Every
// shipped file has the English numbers (above), so the English file must have them all.
TEST(ShippedLanguages, CarryEveryNumberTheProgramAsksFor)
{
    // A call with the number first, a Translate… helper with it second, or a table row
    // {Kind::Name, number, "English"}.
    static const QRegularExpression call(
        uR"(\b(?:LangText|ProductText|GetText|Text|plain)\((\d+),|\bTranslate\w*\([^,()]+,\s*(\d+)\)|)"
        uR"(\{\w+::\w+,\s*(\d+),\s*")"_qs);
    const QMap<int, QString> english = AsMap(OwnEntries(u"en"_qs));
    QSet<int> asked;
    QDirIterator files(QStringLiteral(TICKWELL_SOURCES_DIR), {u"*.cpp"_qs, u"*.h"_qs}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (const auto& match : call.globalMatch(QString::fromUtf8(file.readAll()))) {
            const int id = (match.captured(1) + match.captured(2) + match.captured(3)).toInt();
            asked.insert(id);
            EXPECT_TRUE(english.contains(id)) << file.fileName().toStdString() << " asks for " << id;
        }
    }
    // The scan sees each form: the window's Start, a text a helper asks for, a table's row.
    EXPECT_TRUE(asked.contains(64) && asked.contains(212) && asked.contains(224));
}

INSTANTIATE_TEST_SUITE_P(Langs, ShippedLanguage, ::testing::ValuesIn(kCodes),
                         [](const auto& info) { return std::string(info.param); });

TEST(ShippedLanguages, AreExactlyTheTwentyThreeWithDistinctIdentifiers)
{
    SetLangsFolder(kShipped);
    BuildLangList();
    QStringList codes;
    QSet<int> ids;
    for (const TVhLangListItem& item : VhLangList) {
        codes << item.Code;
        ids.insert(item.LangId);
    }
    QStringList expected;
    for (const char* code : kCodes)
        expected << QString::fromLatin1(code);
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(ids.size(), codes.size());
    SetLangsFolder({});
    VhLangList.clear();
}

} // namespace
