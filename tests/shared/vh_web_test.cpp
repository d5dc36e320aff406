// The web link builder: the addresses, the query, the online stopwatch's state link, and the
// one question to the maker's site, asked of a real loopback server.
#include "settings/app_ini.h"
#include "shared/vh_languages.h"
#include "shared/vh_lib.h"
#include "shared/vh_web.h"
#include "support/local_http_server.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// A stamp from its local date and time parts.
TDateTime Stamp(int y, int mo, int d, int h, int mi, int s, int ms)
{
    // Days since 30 December 1899, plus the time of day as a fraction of a day; for 14:03:59.017
    // the time part is 50639017 ms over MsPerDay.
    return QDate(1899, 12, 30).daysTo(QDate(y, mo, d)) + (((h * 60 + mi) * 60 + s) * 1000 + ms) / MsPerDay;
}

TEST(WebAddresses, SitesEndInASlashAndTheDomainIsLowerCase)
{
    EXPECT_TRUE(ProductSiteUrl().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(ProductSiteUrl().endsWith(u'/'));
    EXPECT_TRUE(SiblingSiteUrl(QStringLiteral("advanced-stopwatch/"))
                    .endsWith(QStringLiteral("/advanced-stopwatch/")));
    // The domain must already be lower case and must not be empty.
    EXPECT_EQ(OnlineClockDomain(), OnlineClockDomain().toLower());
    EXPECT_FALSE(OnlineClockDomain().isEmpty());
    EXPECT_EQ(StoreReviewUrl(), QStringLiteral("appstream:" TICKWELL_APP_ID));
    // The store link must come back from ShellOpenUrl unchanged, capitals included.
    EXPECT_EQ(ShellOpenUrl(StoreReviewUrl()).toString(), StoreReviewUrl()) << "the id keeps its capitals";
}

TEST(DateTimeToIsoText, UsesLiteralSeparatorsInEveryLocale)
{
    const TDateTime t = Stamp(2024, 12, 11, 14, 3, 59, 17);
    // Each locale is made the default in turn, and the text must come out the same in all of them.
    for (const char* locale : {"en_US", "fi_FI", "de_DE", "ar_EG"}) {
        QLocale::setDefault(QLocale(QLatin1String(locale)));
        EXPECT_EQ(DateTimeToIso(t), QStringLiteral("2024-12-11T14:03:59.017")) << locale;
    }
    // Puts back the C locale so later tests do not inherit the last one set.
    QLocale::setDefault(QLocale::c());
    // Rounding to the millisecond may carry into the next day.
    EXPECT_EQ(DateTimeToIso(Stamp(2024, 12, 31, 23, 59, 59, 999) + 0.6 / MsPerDay),
              QStringLiteral("2025-01-01T00:00:00.000"));
}

// One row of the query table: the language identifier text, whether this is the store edition, and
// the query expected.
struct QueryCase {
    const char* name;
    QString langId; // entry 1001 as the file writes it; empty: none
    bool store;
    QString expected;
};
// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const QueryCase& c, std::ostream* os)
{
    *os << c.name;
}
class WebQueryOf : public ::testing::TestWithParam<QueryCase> {
protected:
    // IsStoreEdition is global, so each case resets it to keep later tests out of the store
    // edition.
    void TearDown() override { IsStoreEdition = false; }
};

TEST_P(WebQueryOf, MarksLanguageAndStoreEdition)
{
    TVhLang lang;
    // An empty identifier leaves text 1001 unset.
    if (!GetParam().langId.isEmpty())
        lang.SetText(1001, GetParam().langId);
    IsStoreEdition = GetParam().store;
    EXPECT_EQ(lang.WebQuery(true), GetParam().expected);
}

// An English identifier outside the store gives no query; the store edition adds app, other
// languages add hlang, and hex letters come out upper case.
INSTANTIATE_TEST_SUITE_P(Languages, WebQueryOf,
                         ::testing::Values(QueryCase{"english_outside_the_store", "$09", false, ""},
                                           QueryCase{"no_identifier_is_english", "", false, ""},
                                           QueryCase{"english_from_the_store", "$09", true, "?app"},
                                           QueryCase{"german_from_the_store", "$07", true, "?hlang=07&app"},
                                           QueryCase{"lower_case_digits_come_out_upper", "$0c0a", false,
                                                     "?hlang=0C0A"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LinkCase {
    const char* name;
    bool running;
    qint64 elapsedMs;
    QList<double> laps; // totals in days
    int format;
    bool light;
    QString expected; // after the base
};
void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.name;
}
class OnlineStopwatchLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(OnlineStopwatchLink, CarriesTheState)
{
    const LinkCase& c = GetParam();
    TVhLang lang;
    // Text 163 is the site base; each expected text is appended to it.
    lang.SetText(163, QStringLiteral("https://clock.example/"));
    EXPECT_EQ(lang.OnlineStopwatchUrl(c.running, Stamp(2024, 12, 11, 14, 3, 59, 17), c.elapsedMs, c.laps,
                                      c.format, c.light),
              QStringLiteral("https://clock.example/") + c.expected);
}

// One millisecond in days, for writing lap totals.
constexpr double Ms = 1 / MsPerDay;
// Stopped links carry enabled=0 and msec, and running links carry start with the stamp; laps are
// joined by dots in whole milliseconds and left out when empty, with 0.4 ms and 2.5 ms expected as
// 0 and 2. Theme is 0 when light and 1 when dark.
INSTANTIATE_TEST_SUITE_P(
    States, OnlineStopwatchLink,
    ::testing::Values(
        LinkCase{"stopped_with_two_laps",
                 false,
                 875,
                 {125 * Ms, 500 * Ms},
                 1,
                 true,
                 "stopwatch/#enabled=0&msec=875&laps=125.500&format=1&theme=0"},
        LinkCase{"running_without_laps",
                 true,
                 0,
                 {},
                 3,
                 false,
                 "stopwatch/#start=2024-12-11T14:03:59.017&format=3&theme=1"},
        LinkCase{"reset", false, 0, {}, 1, true, "stopwatch/#enabled=0&msec=0&format=1&theme=0"},
        LinkCase{"lap_totals_round_to_the_millisecond",
                 true,
                 0,
                 {0.4 * Ms, 2.5 * Ms, 86400000.0 * Ms},
                 0,
                 true,
                 "stopwatch/#start=2024-12-11T14:03:59.017&laps=0.2.86400000&format=0&theme=0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without text 163 the link is empty; text 165 takes the place of the stopwatch path.
TEST(OnlineStopwatchLinkText, FollowsTheLanguagesPathAndIsEmptyWithoutASite)
{
    TVhLang lang;
    EXPECT_EQ(lang.OnlineStopwatchUrl(false, 0, 0, {}, 1, true), QString());
    lang.SetText(163, QStringLiteral("https://uhr.example/"));
    lang.SetText(165, QStringLiteral("stoppuhr"));
    EXPECT_EQ(lang.OnlineStopwatchUrl(false, 0, 5, {}, 2, false),
              QStringLiteral("https://uhr.example/stoppuhr/#enabled=0&msec=5&format=2&theme=1"));
}

// English with the maker's site at a loopback server, and a settings store of its own.
struct OnlineButton : ::testing::Test {
    // Declared before ini, so the directory is destroyed after the store that writes into it.
    QTemporaryDir dir;
    TAppIni ini;
    TVhLang lang;
    TQtWebRequestService web{300};

    void SetUp() override
    {
        ini.SetFileName(dir.filePath(QStringLiteral("Data.ini")));
        // AppIni and the request service are globals; SetUp points them at this fixture's objects
        // and TearDown clears them.
        AppIni = &ini;
        SetWebRequestService(&web);
        lang.Code = QStringLiteral("en");
    }
    void TearDown() override
    {
        // Waits for any open check to end before the service it uses is removed.
        WaitUntil([] { return !OnlineButtonCheck().Pending(); });
        SetWebRequestService(nullptr);
        AppIni = nullptr;
    }
    // The maker's site: its domain sits in the path, so the loopback server stands in for it.
    void PointAt(const QString& serverBase) { lang.SetText(163, serverBase + OnlineClockDomain() + u'/'); }
    // Asks, waits for the answer, and returns what is shown then.
    bool AskAndWait()
    {
        // The spy exists before the question is asked, so an answer that arrives during the wait
        // is counted.
        QSignalSpy answered(&OnlineButtonCheck(), &TOnlineButtonCheck::Answered);
        EXPECT_FALSE(lang.ShowOnlineButton()) << "the first answer needs the site";
        EXPECT_TRUE(WaitUntil([&] { return answered.count() == 1; }));
        return lang.ShowOnlineButton();
    }
};

struct AnswerCase {
    const char* name;
    QByteArray body;
    TLocalHttpServer::TMode mode;
    bool shown;
};
void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}
// The fixture's setup, run over a table of site answers.
struct OnlineButtonAnswer : OnlineButton, ::testing::WithParamInterface<AnswerCase> {};

TEST_P(OnlineButtonAnswer, IsAskedOnceAndCached)
{
    // Each case gets a server that answers with its body or never answers.
    TLocalHttpServer server(GetParam().body, GetParam().mode);
    PointAt(server.BaseUrl());
    EXPECT_EQ(AskAndWait(), GetParam().shown);
    // Exactly one GET, to the domain's check-btn path.
    ASSERT_EQ(server.Requests().size(), 1);
    EXPECT_TRUE(
        server.Requests().first().startsWith("GET /" + OnlineClockDomain().toLatin1() + "/check-btn/ "));
    // The answer is written under TMainFormInfo in the settings store.
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("TMainFormInfo")));

    // Cached: a store read from the file answers without asking again.
    TAppIni again;
    again.SetFileName(ini.FileName());
    AppIni = &again;
    EXPECT_EQ(lang.ShowOnlineButton(), GetParam().shown);
    EXPECT_FALSE(OnlineButtonCheck().Pending());
    EXPECT_EQ(server.Requests().size(), 1);
}

// Only the exact body yes shows the button; a capital or a line break makes it no, and a site that
// never answers ends as false.
INSTANTIATE_TEST_SUITE_P(
    Site, OnlineButtonAnswer,
    ::testing::Values(AnswerCase{"yes_shows_it", "yes", TLocalHttpServer::TMode::Answer, true},
                      AnswerCase{"capital_yes_is_no", "Yes", TLocalHttpServer::TMode::Answer, false},
                      AnswerCase{"yes_with_a_line_break_is_no", "yes\n", TLocalHttpServer::TMode::Answer,
                                 false},
                      AnswerCase{"no", "no", TLocalHttpServer::TMode::Answer, false},
                      AnswerCase{"site_that_never_answers", "", TLocalHttpServer::TMode::Silent, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnlineButton, ARefusedConnectionIsAFalseThatIsCached)
{
    // The port was just closed, so the connection is refused.
    PointAt(QStringLiteral("http://127.0.0.1:%1/").arg(RefusingPort()));
    EXPECT_FALSE(AskAndWait());
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("TMainFormInfo")));
    // Reading with a default of true shows that a stored false is really there, not missing.
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("TMainFormInfo"), true));
}

TEST_F(OnlineButton, TheLoopRunsWhileTheSiteKeepsQuiet)
{
    TLocalHttpServer server("", TLocalHttpServer::TMode::Silent);
    PointAt(server.BaseUrl());
    EXPECT_FALSE(lang.ShowOnlineButton());
    ASSERT_TRUE(OnlineButtonCheck().Pending());
    // A timer of the window's loop fires while the request is open.
    bool ticked = false;
    // A zero-delay timer fires only if the event loop runs while the request is open.
    QTimer::singleShot(0, [&] { ticked = true; });
    ASSERT_TRUE(WaitUntil([&] { return ticked; }));
    EXPECT_TRUE(OnlineButtonCheck().Pending());
    // A second look meanwhile does not ask again.
    EXPECT_FALSE(lang.ShowOnlineButton());
    ASSERT_TRUE(WaitUntil([] { return !OnlineButtonCheck().Pending(); }));
    EXPECT_EQ(server.Requests().size(), 1);
    // Once the silent site's check stops pending, a false is stored.
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("TMainFormInfo"), true));
}

TEST_F(OnlineButton, DeletingTheCachedAnswerAsksAgain)
{
    TLocalHttpServer server("yes");
    PointAt(server.BaseUrl());
    // A stored answer is used without any request.
    ini.WriteBool(QStringLiteral("TMainFormInfo"), false);
    EXPECT_FALSE(lang.ShowOnlineButton());
    EXPECT_EQ(server.Requests().size(), 0);
    // Removing the stored answer makes the next look ask the site.
    ini.DeleteValue(QStringLiteral("TMainFormInfo"));
    EXPECT_TRUE(AskAndWait());
    EXPECT_EQ(server.Requests().size(), 1);
}

TEST_F(OnlineButton, OnlyEnglishWithTheMakersSiteAsks)
{
    TLocalHttpServer server("yes");
    struct Row {
        const char* name;
        QString site; // text 163; empty: none
        QString code;
        bool withStore;
        bool shown;
    };
    // No site hides the button, another site shows it at once, the maker's site in German hides it
    // even written in capitals, and no settings store hides it; none of these rows asks.
    const Row rows[] = {
        {"no site", QString(), "en", true, false},
        {"another site is shown without asking", server.BaseUrl() + QStringLiteral("other/"), "de", true,
         true},
        {"the maker's site in German", server.BaseUrl() + OnlineClockDomain().toUpper() + u'/', "de", true,
         false},
        {"no settings store", server.BaseUrl() + OnlineClockDomain() + u'/', "en", false, false},
    };
    for (const Row& r : rows) {
        TVhLang l;
        l.Code = r.code;
        if (!r.site.isEmpty())
            l.SetText(163, r.site);
        // Each row sets or clears the global store; TearDown clears it afterwards in any case.
        AppIni = r.withStore ? &ini : nullptr;
        EXPECT_EQ(l.ShowOnlineButton(), r.shown) << r.name;
        EXPECT_FALSE(OnlineButtonCheck().Pending()) << r.name;
    }
    EXPECT_EQ(server.Requests().size(), 0);
    // Because nothing was asked, nothing is stored.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("TMainFormInfo")));
}
} // namespace
