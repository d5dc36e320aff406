// Qt's own texts and the layout direction follow the language the program shows.
#include "platform/system_language.h"
#include "shared/toolkit_language.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <gtest/gtest.h>

namespace {
// One row: a test name, a language identifier, and the locale name LocaleFromLangId must produce
// for it.
struct LocaleCase {
    const char* name;
    quint16 langId;
    const char* locale;
};
// Lets gtest print a failing row by its name instead of its raw bytes.
void PrintTo(const LocaleCase& c, std::ostream* os)
{
    *os << c.name;
}

class LocaleOfLanguage : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleOfLanguage, IsTheOneQtsCataloguesAreNamedAfter)
{
    const LocaleCase& c = GetParam();
    // The check compares the locale's name, which is the suffix Qt's catalogue files carry. A
    // primary identifier gets a chosen region (0x16 gives pt_BR), a regional one keeps its own
    // (0x0C07 gives de_AT), and one no table knows gives en_US.
    EXPECT_EQ(LocaleFromLangId(c.langId).name().toStdString(), c.locale);
}

// The identifiers the shipped language files carry, and one no table knows.
INSTANTIATE_TEST_SUITE_P(Files, LocaleOfLanguage,
                         ::testing::Values(LocaleCase{"arabic", 0x01, "ar_EG"},
                                           LocaleCase{"german", 0x07, "de_DE"},
                                           LocaleCase{"dutch", 0x13, "nl_NL"},
                                           LocaleCase{"portuguese_is_brazils", 0x16, "pt_BR"},
                                           LocaleCase{"simplified_chinese", 0x0804, "zh_CN"},
                                           LocaleCase{"traditional_chinese", 0x0404, "zh_TW"},
                                           LocaleCase{"austrian_german_keeps_its_region", 0x0C07, "de_AT"},
                                           LocaleCase{"unknown_is_english", 0x7F, "en_US"}),
                         [](const auto& info) { return std::string(info.param.name); });

class ToolkitLanguage : public ::testing::Test {
protected:
    // Putting English back after each test drops any loaded catalogue and any right-to-left
    // direction, so later tests see Qt's untranslated texts.
    void TearDown() override { ApplyToolkitLanguage(QLocale(QLocale::English)); }
    static bool CataloguesInstalled()
    {
        // The French base catalogue in Qt's translations folder stands for the whole set; without
        // it the French test cannot pass.
        return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_fr.qm");
    }
};

TEST_F(ToolkitLanguage, FrenchGivesQtsOwnButtonsFrenchAndEnglishTakesThemBack)
{
    if (!CataloguesInstalled())
        GTEST_SKIP() << "Qt's catalogues (qt6-translations-l10n) are not installed";
    ApplyToolkitLanguage(QLocale(QLocale::French));
    EXPECT_TRUE(ToolkitTranslationLoaded());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
    // Switching to English unloads the catalogue rather than loading an English one.
    ApplyToolkitLanguage(QLocale(QLocale::English));
    EXPECT_FALSE(ToolkitTranslationLoaded());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST_F(ToolkitLanguage, AMissingCatalogueLeavesQtInEnglish)
{
    // With the folder pointed at a path that does not exist, the French catalogue cannot be found.
    // The folder is reset to empty before the checks.
    SetToolkitTranslationsFolder(QStringLiteral("/nonexistent"));
    ApplyToolkitLanguage(QLocale(QLocale::French));
    SetToolkitTranslationsFolder({});
    EXPECT_FALSE(ToolkitTranslationLoaded());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST_F(ToolkitLanguage, ArabicLaysOutRightToLeftAndGermanLeftToRight)
{
    ApplyToolkitLanguage(LocaleFromLangId(0x01));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    // German after Arabic checks that the direction is set back, not only set.
    ApplyToolkitLanguage(LocaleFromLangId(0x07));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
}
} // namespace
