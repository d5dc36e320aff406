// Putting texts on controls, the derived words, the sound names and the round of open windows.
#include "lang_fixture.h"

#include "settings/app_ini.h"
#include "shared/vh_forms.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <stdexcept>

namespace {

// While number 64 has no text the action keeps its caption and tooltip; once set, the caption
// takes the text and the tooltip the same text without the & mnemonic marker.
TEST(Translate, ActionTakesCaptionAndHintOnlyWhenTheNumberIsPresent)
{
    TVhLang lang;
    QAction action(QStringLiteral("Start"));
    action.setToolTip(QStringLiteral("form hint"));
    lang.TranslateAction(&action, 64);
    EXPECT_EQ(action.text(), QStringLiteral("Start"));
    EXPECT_EQ(action.toolTip(), QStringLiteral("form hint"));

    lang.SetText(64, QStringLiteral("&Starten"));
    lang.TranslateAction(&action, 64);
    EXPECT_EQ(action.text(), QStringLiteral("&Starten"));
    EXPECT_EQ(action.toolTip(), QStringLiteral("Starten"));
}

TEST(Translate, ToolButtonTakesTextAndHintOnlyWhenTheNumberIsPresent)
{
    TVhLang lang;
    QToolButton button;
    button.setText(QStringLiteral("Add"));
    button.setToolTip(QStringLiteral("form hint"));
    // Text 1 is not yet present, so the form's tooltip survives this call.
    lang.TranslateToolButton(&button, 1);
    EXPECT_EQ(button.toolTip(), QStringLiteral("form hint"));
    lang.SetText(1, QStringLiteral("Hinzuf\u00FCgen"));
    lang.TranslateToolButton(&button, 1);
    EXPECT_EQ(button.text(), QStringLiteral("Hinzuf\u00FCgen"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Hinzuf\u00FCgen"));
}

// TranslateMenuItem takes both a QMenu, whose title changes, and a QAction, whose text changes;
// numbers never set, here 104, 59 and 16, leave the captions as they were.
TEST(Translate, MenusAndButtonsKeepTheirTextWhenTheNumberIsMissing)
{
    TVhLang lang;
    lang.SetText(13, QStringLiteral("Datei"));
    // Set to an empty string, so number 15 exists with no text.
    lang.SetText(15, QString());
    QMenu file(QStringLiteral("File"));
    QMenu options(QStringLiteral("Options"));
    QAction stayOnTop(QStringLiteral("Stay on top"));
    QPushButton ok(QStringLiteral("OK"));
    QPushButton cancel(QStringLiteral("Cancel"));
    lang.TranslateMenuItem(&file, 13);
    lang.TranslateMenuItem(&options, 104);
    lang.TranslateMenuItem(&stayOnTop, 59);
    lang.TranslateButton(&ok, 15);
    lang.TranslateButton(&cancel, 16);
    EXPECT_EQ(file.title(), QStringLiteral("Datei"));
    EXPECT_EQ(options.title(), QStringLiteral("Options"));
    EXPECT_EQ(stayOnTop.text(), QStringLiteral("Stay on top"));
    EXPECT_EQ(ok.text(), QString()); // an empty translation is still a translation
    EXPECT_EQ(cancel.text(), QStringLiteral("Cancel"));
}

// One code with the separator expected between a number and its unit and the one expected between
// words.
struct TSeparatorCase {
    const char* code;
    const char* unit;
    const char* word;
};

class SeparatorCases : public LangFolderTest, public ::testing::WithParamInterface<TSeparatorCase> {};

// The test writes no language file of its own, so the separators after applying come from the code
// alone.
TEST_P(SeparatorCases, FollowTheLoadedCode)
{
    lang.LoadLanguage(QString::fromLatin1(GetParam().code));
    lang.ApplyLanguage();
    EXPECT_EQ(lang.UnitSeparator, QString::fromLatin1(GetParam().unit));
    EXPECT_EQ(lang.WordSeparator, QString::fromLatin1(GetParam().word));
}

// Korean drops only the unit space, while cn, tw and jp drop both spaces.
INSTANTIATE_TEST_SUITE_P(Codes, SeparatorCases,
                         ::testing::Values(TSeparatorCase{"en", " ", " "}, TSeparatorCase{"de", " ", " "},
                                           TSeparatorCase{"ko", "", " "}, TSeparatorCase{"cn", "", ""},
                                           TSeparatorCase{"tw", "", ""}, TSeparatorCase{"jp", "", ""}),
                         [](const auto& info) { return std::string(info.param.code); });

// With nothing loaded, ApplyLanguage derives each word from its English default: the dotted minute
// abbreviation, the prefix with a trailing space, the question with %1 in curly quotes.
TEST_F(LangFolderTest, DerivedTextsFromEnglishDefaults)
{
    lang.ApplyLanguage();
    EXPECT_EQ(lang.TextNone, QStringLiteral("(None)"));
    EXPECT_EQ(lang.MinuteAbbrev, QStringLiteral("min."));
    EXPECT_EQ(lang.EveryPrefix, QStringLiteral("Every "));
    EXPECT_EQ(lang.OverdueWord, QStringLiteral("overdue"));
    EXPECT_EQ(lang.DeleteAlarmQuestion, QStringLiteral("Do you want to delete alarm \u201c%1\u201d?"));
    EXPECT_EQ(lang.ListSeparator, QStringLiteral(", "));
    EXPECT_EQ(lang.SentenceSeparator, QStringLiteral(". "));
    EXPECT_EQ(lang.SentenceSeparatorTrimmed, QStringLiteral("."));
    // A fresh object already holds what applying no language gives.
    TVhLang fresh;
    EXPECT_EQ(fresh.MinuteAbbrev, lang.MinuteAbbrev);
    EXPECT_EQ(fresh.SentenceSeparatorTrimmed, lang.SentenceSeparatorTrimmed);
}

// Every derived word here comes from the xx file's own text, so each expectation shows one
// transformation.
TEST_F(LangFolderTest, DerivedTextsTransformTheTranslation)
{
    Write(QStringLiteral("xx.txt"), ";;;;\n"
                                    "0094=MIN\n0081=Min\n" // abbreviation equal to the word: no dot
                                    "0028=\n"              // empty prefix gets no space
                                    "0079=TAG\n0167=\xC3\x9C"
                                    "berf\xC3\xA4llig\n"
                                    "0137=\"\xE3\x80\x82 \"\n" // quotes show the trailing space
                                    "0138=\" ; \"\n"
                                    "0014=(Keiner)\n");
    lang.LoadLanguage(QStringLiteral("xx"));
    lang.ApplyLanguage();
    // MIN and Min differ only in case, so the abbreviation comes out lower-cased as min with no
    // dot added.
    EXPECT_EQ(lang.MinuteAbbrev, QStringLiteral("min"));
    EXPECT_EQ(lang.EveryPrefix, QString());
    // Day and overdue words are lower-cased: TAG gives tag.
    EXPECT_EQ(lang.DayWord, QStringLiteral("tag"));
    EXPECT_EQ(lang.OverdueWord, QStringLiteral("\u00FCberf\u00E4llig"));
    // The quotes are stripped and the inner trailing space kept; the trimmed form drops that
    // space.
    EXPECT_EQ(lang.SentenceSeparator, QStringLiteral("\u3002 "));
    EXPECT_EQ(lang.SentenceSeparatorTrimmed, QStringLiteral("\u3002"));
    EXPECT_EQ(lang.ListSeparator, QStringLiteral(" ; "));
    ASSERT_FALSE(lang.SoundNames.isEmpty());
    // Text 0014 names the first sound entry, the one for no sound.
    EXPECT_EQ(lang.SoundNames.front().DisplayName, QStringLiteral("(Keiner)"));
}

// One sound file name, the language code to load, and the display name it must give.
struct TSoundCase {
    const char* name;
    const char* code;
    const char* file;
    const char* expected;
};

// The name is matched in any letter case and one trailing digit split off; text 142 then gives
// Kindheit, with a space before the digit in German and none in Korean. A trailing 12 is not one
// digit, so childhood12 matches nothing and comes back as given.
const TSoundCase kSoundCases[] = {
    {"translated_with_digit_suffix", "de", "Childhood2", "Kindheit 2"},
    {"no_space_before_digit_in_korean", "ko", "childhood2", "Kindheit2"},
    {"any_letter_case_matches", "de", "CHILDHOOD", "Kindheit"},
    {"untranslated_row_gives_lower_case_name", "de", "ParadiseIsland", "paradiseisland"},
    {"unknown_name_comes_back_unchanged", "de", "MyTune7", "MyTune7"},
    {"only_one_digit_is_examined", "de", "childhood12", "childhood12"},
    {"empty_name", "de", "", ""},
};

class SoundNameCases : public LangFolderTest, public ::testing::WithParamInterface<TSoundCase> {};

TEST_P(SoundNameCases, Display)
{
    // Each case writes a file for its code holding only number 142.
    Write(QString::fromLatin1(GetParam().code) + u".txt"_qs, ";;;;\n0142=Kindheit\n");
    lang.LoadLanguage(QString::fromLatin1(GetParam().code));
    lang.ApplyLanguage();
    EXPECT_EQ(lang.SoundDisplayName(QString::fromLatin1(GetParam().file)),
              QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Names, SoundNameCases, ::testing::ValuesIn(kSoundCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The list starts with the none entry, which has an empty file name, then one entry per file
// ending in .mp3 in any case; the folder named folder.mp3 and the wav file are skipped. Birds3
// finds text 0141 plus its digit, and piano, with no text, stays as written.
TEST_F(LangFolderTest, SoundNamesListNoneThenEveryMp3File)
{
    QDir(dir.path()).mkpath(QStringLiteral("Sounds/folder.mp3"));
    Write(QStringLiteral("Sounds/Birds3.MP3"), "x");
    Write(QStringLiteral("Sounds/piano.mp3"), "x");
    Write(QStringLiteral("Sounds/notes.wav"), "x");
    Write(QStringLiteral("en.txt"), ";;;;\n0141=Birds\n");
    lang.LoadLanguage(QStringLiteral("en"));
    lang.ApplyLanguage();
    ASSERT_EQ(lang.SoundNames.size(), 3);
    EXPECT_EQ(lang.SoundNames[0].FileName, QString());
    EXPECT_EQ(lang.SoundNames[0].DisplayName, QStringLiteral("(None)"));
    QStringList rest;
    for (qsizetype i = 1; i < lang.SoundNames.size(); ++i)
        rest << lang.SoundNames[i].FileName + u'=' + lang.SoundNames[i].DisplayName;
    // The order after the none entry is not asserted, so the pairs are sorted first.
    rest.sort();
    EXPECT_EQ(rest, QStringList({u"Birds3=Birds 3"_qs, u"piano=piano"_qs}));
}

// A window on the base form that records what its translation saw.
class TRecordingWindow : public QWidget, public TVhForm {
public:
    // The log is held by reference and must outlive the window.
    explicit TRecordingWindow(QStringList& log, QString name, bool fail = false)
        : TVhForm(this), log_(log), name_(std::move(name)), fail_(fail)
    {
    }
    // Records name=text of number 57 as the global VhLang gives it at the moment of the call, then
    // throws when fail is set.
    void Translate() override
    {
        log_ << name_ + u'=' + VhLang->GetText(57, u"Stopwatch"_qs);
        if (fail_)
            throw std::runtime_error("translation failed");
    }

private:
    QStringList& log_;
    QString name_;
    bool fail_;
};

TEST_F(LangFolderTest, ApplyLanguageTranslatesEveryOpenWindowShownOrNot)
{
    // Translate reads through VhLang, so it points at the fixture's object here and is reset at
    // the end to leave no pointer to it behind.
    VhLang = &lang;
    Write(QStringLiteral("de.txt"), ";;;;\n0057=Stoppuhr\n");
    QStringList log;
    TRecordingWindow shown(log, u"shown"_qs);
    // Never shown, yet translated all the same.
    TRecordingWindow hidden(log, u"hidden"_qs);
    QWidget plain;
    shown.show();
    lang.LoadLanguage(QStringLiteral("de"));
    lang.ApplyLanguage();
    // The order in which windows are reached is not asserted, so the log is sorted.
    log.sort();
    EXPECT_EQ(log, QStringList({u"hidden=Stoppuhr"_qs, u"shown=Stoppuhr"_qs}));
    VhLang = nullptr;
}

TEST_F(LangFolderTest, AFailingWindowEndsTheRoundQuietly)
{
    VhLang = &lang;
    QStringList log;
    TRecordingWindow first(log, u"a"_qs, true);
    TRecordingWindow second(log, u"b"_qs, true);
    // Both windows throw, but the exception from Translate does not leave ApplyLanguage.
    EXPECT_NO_THROW(lang.ApplyLanguage());
    EXPECT_EQ(log.size(), 1); // the first to fail stops the round
    VhLang = nullptr;
}

TEST_F(LangFolderTest, ChosenLanguageIsLoadedAppliedAndResolvedToTheListedIdentifier)
{
    VhLang = &lang;
    Write(QStringLiteral("en.txt"), ";;;;\n1000=English\n1001=$09\n0064=Start\n");
    Write(QStringLiteral("es.txt"), ";;;;\n1000=Espa\xC3\xB1ol\n1001=$0A\n0064=Iniciar\n");
    // Each file lists its name under 1000 and a $-prefixed hexadecimal identifier under 1001.
    BuildLangList();
    // 0x0C0A has the low part 0x0A, which es.txt lists, so es is loaded and VhLangId becomes the
    // listed 10 rather than the value passed.
    ChooseLanguage(0x0C0A);
    EXPECT_EQ(lang.Code, QStringLiteral("es"));
    EXPECT_EQ(lang.GetText(64, {}), QStringLiteral("Iniciar"));
    EXPECT_EQ(VhLangId, 10);
    ChooseLanguage(0x0411); // not listed: English
    EXPECT_EQ(lang.Code, QStringLiteral("en"));
    EXPECT_EQ(lang.GetText(64, {}), QStringLiteral("Start"));
    VhLang = nullptr;
}

TEST_F(LangFolderTest, SavedLanguageIsReadAtStartAndAChoiceIsSaved)
{
    VhLang = &lang;
    TAppIni ini;
    ini.SetFileName(dir.filePath(QStringLiteral("Data.ini")));
    // The saved choice is read from and written to AppIni, which is reset at the end.
    AppIni = &ini;
    Write(QStringLiteral("en.txt"), ";;;;\n1000=English\n1001=$09\n0064=Start\n");
    Write(QStringLiteral("de.txt"), ";;;;\n1000=Deutsch\n1001=$07\n0064=Starten\n");
    BuildLangList();
    VhLangId = 9; // the system's language is only the default
    // 0x0C07 resolves through its low part 0x07 to de.
    ini.WriteInteger(QStringLiteral("Language"), 0x0C07);
    LoadSavedLanguage();
    EXPECT_EQ(lang.Code, QStringLiteral("de"));
    EXPECT_EQ(VhLangId, 7);
    // Choosing stores the listed identifier 9 under Language.
    ChooseLanguage(9);
    EXPECT_EQ(lang.GetText(64, {}), QStringLiteral("Start"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Language"), 0), 9);
    AppIni = nullptr;
    VhLang = nullptr;
}

} // namespace
