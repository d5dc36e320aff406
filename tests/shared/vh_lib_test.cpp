/*
 * Checks the shared helper library against tables of expected results: joining and splitting text,
 * version text, DPI scaling, contrast colours, time text, the busy count, placing rectangles on a
 * work area, and which targets reach the desktop opener. It also covers the light-theme choice,
 * finding the metronome sound, fitting fonts to a box, stopping a timer thread, the build notice,
 * and grabbing or drawing into windows. Most checks are gtest parameter tables whose rows are
 * named by RowName. Tests that swap a global, such as the opener or theme service, VhLang, the
 * language folder or the busy count, set it back before they end.
 */
#include "core/font_fit.h"
#include "core/timer_thread.h"
#include "platform/desktop_theme.h"
#include "platform/shell_open.h"
#include "shared/vh_consts.h"
#include "shared/vh_languages.h"
#include "shared/vh_lib.h"
#include "support/fakes/fake_desktop_theme.h"
#include "support/fakes/fake_shell_open.h"
#include "support/printers.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// Names of table rows: the first column, with anything but letters and digits as "_".
template <typename Row> std::string RowName(const ::testing::TestParamInfo<Row>& info)
{
    // gtest allows only letters, digits and underscores in parameter names, so "6 at 120 is 7.5 to
    // 8" becomes "6_at_120_is_7_5_to_8". Rows must still differ after this change, or gtest
    // rejects the duplicate names. The cast keeps isalnum defined for bytes above 127.
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

qint64 AsMs(TDateTime t)
{
    // TDateTime counts days, so the value is scaled by milliseconds per day and rounded to the
    // nearest whole millisecond, which hides floating error in the fraction.
    return std::llround(t * MsPerDay);
}

struct PathRow {
    const char* name;
    const char* folder;
    const char* file;
    const char* joined;
};
class JoinPathTable : public ::testing::TestWithParam<PathRow> {};
TEST_P(JoinPathTable, PutsExactlyOneSeparatorBeforeTheName)
{
    const PathRow& r = GetParam();
    EXPECT_EQ(JoinPath(QString::fromUtf8(r.folder), QString::fromUtf8(r.file)), QString::fromUtf8(r.joined));
}
// The join never doubles a separator and never drops one: an empty folder gives a rooted
// "/Log.txt", and an empty name leaves "/opt/".
INSTANTIATE_TEST_SUITE_P(
    VhLib, JoinPathTable,
    ::testing::Values(PathRow{"folder without separator", "/opt/tw", "Log.txt", "/opt/tw/Log.txt"},
                      PathRow{"folder with separator", "/opt/tw/", "Log.txt", "/opt/tw/Log.txt"},
                      PathRow{"empty folder gives a rooted name", "", "Log.txt", "/Log.txt"},
                      PathRow{"relative folder", "Langs", "en.txt", "Langs/en.txt"},
                      PathRow{"empty name keeps one separator", "/opt", "", "/opt/"}),
    RowName<PathRow>);

struct SplitRow {
    const char* name;
    const char* text;
    const char* separator;
    const char* before;
    const char* after;
};
class TextSplitTable : public ::testing::TestWithParam<SplitRow> {};
TEST_P(TextSplitTable, SplitsAtTheFirstSeparator)
{
    // Both halves come from the first occurrence of the separator; with none, the whole text is
    // "before" and "after" is empty.
    const SplitRow& r = GetParam();
    EXPECT_EQ(TextBefore(QString::fromUtf8(r.text), QString::fromUtf8(r.separator)),
              QString::fromUtf8(r.before));
    EXPECT_EQ(TextAfter(QString::fromUtf8(r.text), QString::fromUtf8(r.separator)),
              QString::fromUtf8(r.after));
}
INSTANTIATE_TEST_SUITE_P(VhLib, TextSplitTable,
                         ::testing::Values(SplitRow{"first of two separators", "a=b=c", "=", "a", "b=c"},
                                           SplitRow{"no separator", "abc", "=", "abc", ""},
                                           SplitRow{"empty text", "", "=", "", ""},
                                           SplitRow{"separator at the end", "abc=", "=", "abc", ""},
                                           SplitRow{"longer separator", "x::y", "::", "x", "y"}),
                         RowName<SplitRow>);

struct VersionRow {
    const char* name;
    const char* text;
    const char* version;
};
class AppVersionTable : public ::testing::TestWithParam<VersionRow> {};
TEST_P(AppVersionTable, DropsOneTrailingZeroPart)
{
    EXPECT_EQ(GetAppVersion(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().version));
}
INSTANTIATE_TEST_SUITE_P(VhLib, AppVersionTable,
                         ::testing::Values(VersionRow{"four parts", "5.1.2.0", "5.1.2"},
                                           VersionRow{"only one zero part goes", "5.1.0.0", "5.1.0"},
                                           VersionRow{"ten is not a zero part", "5.10", "5.10"},
                                           VersionRow{"no zero part", "5.1.2.3", "5.1.2.3"}),
                         RowName<VersionRow>);

TEST(VhLibVersion, EmptyTextGivesTheProjectVersionOfTheBuild)
{
    // The build's project version has three parts; the file version pads it with ".0".
    EXPECT_EQ(GetFileVersion(), QStringLiteral(PROJECT_VERSION_TEXT ".0"));
    EXPECT_EQ(GetAppVersion(), QStringLiteral(PROJECT_VERSION_TEXT));
    EXPECT_EQ(GetProductVersion(), QStringLiteral(PROJECT_VERSION_TEXT));
}

struct DpiRow {
    const char* name;
    int n;
    double dpi;
    int scaled;
};
class ScaleDpiTable : public ::testing::TestWithParam<DpiRow> {};
TEST_P(ScaleDpiTable, RoundsHalvesToEven)
{
    // The value scales by dpi/96 and halves round to even: 6 at 120 is 7.5, giving 8, and 2 at 120
    // is 2.5, giving 2. Likewise -6 gives -7.5 and then -8, and a dpi of 0 leaves the value as it
    // was.
    EXPECT_EQ(ScaleDpiAt(GetParam().n, GetParam().dpi), GetParam().scaled);
}
INSTANTIATE_TEST_SUITE_P(VhLib, ScaleDpiTable,
                         ::testing::Values(DpiRow{"16 at 144", 16, 144, 24},
                                           DpiRow{"6 at 120 is 7.5 to 8", 6, 120, 8},
                                           DpiRow{"2 at 120 is 2.5 to 2", 2, 120, 2},
                                           DpiRow{"5 at 120 is 6.25 to 6", 5, 120, 6},
                                           DpiRow{"unchanged at 96", 37, 96, 37},
                                           DpiRow{"unchanged when no dpi is reported", 37, 0, 37},
                                           DpiRow{"negative offsets scale too", -6, 120, -8}),
                         RowName<DpiRow>);

TEST(VhLibDpi, FactorFallsBackToOneWithoutAReportedDpi)
{
    // 144/96 gives 1.5; a dpi of 0 counts as no report and gives factor 1, not 0.
    EXPECT_DOUBLE_EQ(DpiFactorFor(144), 1.5);
    EXPECT_DOUBLE_EQ(DpiFactorFor(0), 1.0);
}

struct ContrastRow {
    const char* name;
    QRgb color;
    QRgb contrast;
};
class ContrastTable : public ::testing::TestWithParam<ContrastRow> {};
TEST_P(ContrastTable, PicksBlackOnLightAndWhiteOnDark)
{
    // The switch lies between the darkness values named in the rows: 126 still takes black text
    // and 127 takes white, so grey 128 and grey 129 fall on either side of it.
    EXPECT_EQ(ContrastColor(QColor::fromRgb(GetParam().color)).rgb(),
              QColor::fromRgb(GetParam().contrast).rgb());
}
INSTANTIATE_TEST_SUITE_P(
    VhLib, ContrastTable,
    ::testing::Values(ContrastRow{"white", qRgb(255, 255, 255), qRgb(0, 0, 0)},
                      ContrastRow{"black", qRgb(0, 0, 0), qRgb(255, 255, 255)},
                      ContrastRow{"pure red has darkness 112", qRgb(255, 0, 0), qRgb(0, 0, 0)},
                      ContrastRow{"pure blue has darkness 227", qRgb(0, 0, 255), qRgb(255, 255, 255)},
                      ContrastRow{"grey 128 has darkness 127", qRgb(128, 128, 128), qRgb(255, 255, 255)},
                      ContrastRow{"grey 129 has darkness 126", qRgb(129, 129, 129), qRgb(0, 0, 0)}),
    RowName<ContrastRow>);

struct TimeRow {
    const char* name;
    const char* text;
    qint64 ms;
};
class TextToTimeTable : public ::testing::TestWithParam<TimeRow> {};
TEST_P(TextToTimeTable, ReadsTheTimeOrZero)
{
    // Fields add up as hours, minutes, seconds and milliseconds: 01:02:03.456 is 3,600,000 +
    // 120,000 + 3,000 + 456 = 3,723,456 ms. A nine-character text is read without hours. A field
    // that is out of range, negative or not a number gives 0 for the whole text, but unreadable
    // milliseconds zero only that part.
    EXPECT_EQ(AsMs(TextToTime(QString::fromUtf8(GetParam().text))), GetParam().ms);
}
INSTANTIATE_TEST_SUITE_P(
    VhLib, TextToTimeTable,
    ::testing::Values(TimeRow{"hours minutes seconds ms", "01:02:03.456", 3'723'456},
                      TimeRow{"nine characters are minutes seconds ms", "02:03.456", 123'456},
                      TimeRow{"any separators", "01.02.03,456", 3'723'456},
                      TimeRow{"no milliseconds", "01:02:03", 3'723'000},
                      TimeRow{"unreadable milliseconds are zero", "01:02:03.x", 3'723'000},
                      TimeRow{"empty", "", 0}, TimeRow{"letters", "ab:cd:ef.ghi", 0},
                      TimeRow{"hour out of range", "24:00:00.000", 0},
                      TimeRow{"minute out of range", "01:60:00.000", 0},
                      TimeRow{"negative field", "-1:00:00.000", 0}, TimeRow{"too short", "01:02", 0}),
    RowName<TimeRow>);

TEST(VhLibTime, TimeToTextUsesTheSeparatorAndReadsBack)
{
    const TDateTime t = 3'723'456 / MsPerDay + 45000; // a date part is ignored
    EXPECT_EQ(TimeToTextIn(t, QStringLiteral(".")), QStringLiteral("01.02.03.456"));
    EXPECT_EQ(AsMs(TextToTime(TimeToTextIn(t, QStringLiteral(":")))), 3'723'456);
    // 86,399,999.6 ms rounds up to a whole day, which is written as 00:00:00.000 rather than
    // 24:00:00.000.
    EXPECT_EQ(TimeToTextIn(86'399'999.6 / MsPerDay, QStringLiteral(":")), QStringLiteral("00:00:00.000"));
}

struct BusyRow {
    const char* name;
    const char* steps; // b = BeginBusy, B = BeginBusy(reset), e = EndBusy, E = EndBusy(reset)
    int count;
    bool busyCursor;
};
class BusyTable : public ::testing::TestWithParam<BusyRow> {};
TEST_P(BusyTable, CountsNestingAndShowsTheCursor)
{
    // BusyCount and the override cursor are global. Ending with a reset first and last makes each
    // row start from zero and leave nothing behind for later tests.
    EndBusy(true);
    for (const char* s = GetParam().steps; *s; ++s) {
        switch (*s) {
        case 'b':
            BeginBusy();
            break;
        case 'B':
            BeginBusy(true);
            break;
        case 'e':
            EndBusy();
            break;
        case 'E':
            EndBusy(true);
            break;
        }
    }
    EXPECT_EQ(BusyCount, GetParam().count);
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // The cursor counts as busy only when an override cursor exists and has the wait shape.
    EXPECT_EQ(cursor && cursor->shape() == Qt::WaitCursor, GetParam().busyCursor);
    EndBusy(true);
}
// Ends without a begin never take the count below zero. BeginBusy(true) sets the count to one
// whatever the depth, so "bbB" leaves 1.
INSTANTIATE_TEST_SUITE_P(VhLib, BusyTable,
                         ::testing::Values(BusyRow{"end without begin stays at zero", "e", 0, false},
                                           BusyRow{"nested begin needs as many ends", "bbe", 1, true},
                                           BusyRow{"balanced", "bbee", 0, false},
                                           BusyRow{"reset end clears any depth", "bbbE", 0, false},
                                           BusyRow{"reset begin starts at one", "bbB", 1, true},
                                           BusyRow{"extra ends do not go below zero", "beee", 0, false},
                                           BusyRow{"busy again after dropping to zero", "beeb", 1, true}),
                         RowName<BusyRow>);

struct AreaRow {
    const char* name;
    QRect rect;
    QRect kept;
    QRect centred;
    QRect fitted;
};
class WorkAreaTable : public ::testing::TestWithParam<AreaRow> {};
TEST_P(WorkAreaTable, PlacesOnTheArea)
{
    // The area is offset from the origin, spanning (100,50) to (900,650), so every placement must
    // add the offset.
    const QRect area(100, 50, 800, 600);
    EXPECT_EQ(KeepRectOnArea(GetParam().rect, area), GetParam().kept);
    EXPECT_EQ(CenterRectOnArea(GetParam().rect, area), GetParam().centred);
    EXPECT_EQ(FitRectToArea(GetParam().rect, area), GetParam().fitted);
}
// Rects are x, y, width, height. Keeping moves a rect back inside: 850+100 passes 900, so x
// becomes 800 and y becomes 550, while one larger than the area is pinned at (100,50). Centring
// adds half the spare room with integer division: 100+(800-301)/2 = 349, and 100+(800-1001)/2 = 0.
// Fitting only shrinks the size to 800 by 600 and keeps the position.
INSTANTIATE_TEST_SUITE_P(VhLib, WorkAreaTable,
                         ::testing::Values(AreaRow{"inside stays",
                                                   {200, 100, 301, 201},
                                                   {200, 100, 301, 201},
                                                   {349, 249, 301, 201},
                                                   {200, 100, 301, 201}},
                                           AreaRow{"past the right and bottom",
                                                   {850, 600, 100, 100},
                                                   {800, 550, 100, 100},
                                                   {450, 300, 100, 100},
                                                   {850, 600, 100, 100}},
                                           AreaRow{"left of and above",
                                                   {0, 0, 100, 100},
                                                   {100, 50, 100, 100},
                                                   {450, 300, 100, 100},
                                                   {0, 0, 100, 100}},
                                           AreaRow{"larger than the area ends top left",
                                                   {0, 0, 1001, 700},
                                                   {100, 50, 1001, 700},
                                                   {0, 0, 1001, 700},
                                                   {0, 0, 800, 600}}),
                         RowName<AreaRow>);

struct ShellRow {
    const char* name;
    const char* target; // "@" stands for the test's folder
    bool opened;
};
class ShellOpenTable : public ::testing::TestWithParam<ShellRow> {
protected:
    void SetUp() override
    {
        // Creates empty files of each kind the table names; gone.html is never created, so a
        // missing file can be tried.
        for (const char* n : {"page.html", "results.TXT", "run.sh", "app.desktop", "noext", "run.txt"}) {
            QFile f(dir.filePath(QString::fromUtf8(n)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // run.sh and run.txt become owner-executable; run.txt shows that a document suffix does
        // not make an executable file acceptable.
        for (const char* n : {"run.sh", "run.txt"})
            QFile::setPermissions(dir.filePath(QString::fromUtf8(n)), QFile::ReadOwner | QFile::ExeOwner);
        // The fake collects in Opened what it is asked to open instead of starting anything, and
        // TearDown removes it again.
        SetShellOpenService(&shell);
    }
    void TearDown() override { SetShellOpenService(nullptr); }
    QTemporaryDir dir;
    TFakeShellOpenService shell;
};
TEST_P(ShellOpenTable, OpensWebAddressesAndOurDocumentsOnly)
{
    QString target = QString::fromUtf8(GetParam().target);
    target.replace(QLatin1Char('@'), dir.path());
    ShellOpen(target);
    // Each target is passed on exactly once or not at all.
    EXPECT_EQ(shell.Opened.size(), GetParam().opened ? 1 : 0);
}
// Accepted: http and https in any case with a host, appstream addresses, and existing
// non-executable .html or .txt files by path or by file address, with the suffix matched in any
// case. Refused: empty or relative targets, script addresses, a host-less address, missing files,
// launchers, files with no suffix, and executables, including a program named by file address.
INSTANTIATE_TEST_SUITE_P(
    VhLib, ShellOpenTable,
    ::testing::Values(
        ShellRow{"https address", "https://example.org/help?x=1#y", true},
        ShellRow{"upper case http", "HTTP://EXAMPLE.ORG", true},
        ShellRow{"software centre", "appstream://org.example.App", true},
        ShellRow{"html page", "@/page.html", true},
        ShellRow{"text file as file address", "file://@/results.TXT", true},
        ShellRow{"address without host", "http://", false}, ShellRow{"script", "javascript:alert(1)", false},
        ShellRow{"executable", "@/run.sh", false},
        ShellRow{"executable with a document suffix", "@/run.txt", false},
        ShellRow{"launcher", "@/app.desktop", false}, ShellRow{"no suffix", "@/noext", false},
        ShellRow{"missing file", "@/gone.html", false}, ShellRow{"relative path", "page.html", false},
        ShellRow{"program by file address", "file:///bin/sh", false}, ShellRow{"empty", "", false}),
    RowName<ShellRow>);

struct ThemeRow {
    const char* name;
    TColorScheme scheme;
    bool paletteLight;
    bool light;
};
class LightThemeTable : public ::testing::TestWithParam<ThemeRow> {};
TEST_P(LightThemeTable, FollowsTheDesktopThenThePalette)
{
    TFakeDesktopTheme theme;
    theme.scheme = GetParam().scheme;
    theme.paletteLight = GetParam().paletteLight;
    SetDesktopTheme(&theme);
    // A stated light or dark preference from the desktop decides. With no preference, or no answer
    // at all, the palette's lightness decides.
    EXPECT_EQ(AppsUseLightTheme(), GetParam().light);
    // The fake is a local, so the service is cleared before the fake goes out of scope.
    SetDesktopTheme(nullptr);
}
INSTANTIATE_TEST_SUITE_P(
    VhLib, LightThemeTable,
    ::testing::Values(
        ThemeRow{"dark preference beats a light palette", TColorScheme::PreferDark, true, false},
        ThemeRow{"light preference beats a dark palette", TColorScheme::PreferLight, false, true},
        ThemeRow{"no preference reads a dark palette", TColorScheme::NoPreference, false, false},
        ThemeRow{"no portal reads a light palette", TColorScheme::Unknown, true, true}),
    RowName<ThemeRow>);

TEST(VhLibSounds, MetronomeFileBesideTheProgramReplacesTheBuiltInTick)
{
    QTemporaryDir dir;
    // With no sound file the search gives an empty string, and the URL falls back to a built-in
    // resource with the qrc scheme.
    EXPECT_EQ(FindMetronomeFile(dir.path()), QString());
    EXPECT_EQ(MetronomeUrl(FindMetronomeFile(dir.path())).scheme(), QStringLiteral("qrc"));

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Sounds")));
    QFile wav(dir.filePath(QStringLiteral("Sounds/Metronome.wav")));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.close();
    // A folder passed with a trailing separator must still find Sounds/Metronome.wav inside it,
    // and a found file must give a local file URL.
    const QString found = FindMetronomeFile(dir.path() + QLatin1Char('/'));
    EXPECT_EQ(found, dir.filePath(QStringLiteral("Sounds/Metronome.wav")));
    EXPECT_EQ(MetronomeUrl(found), QUrl::fromLocalFile(found));
}

TEST(VhLibSounds, InstalledProgramFindsTheMetronomeFileInItsShareFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("share/tickwell/Sounds")));
    const QString wavPath = root.filePath(QStringLiteral("share/tickwell/Sounds/Metronome.wav"));
    QFile wav(wavPath);
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.close();
    // From a folder named bin, the search reaches share/tickwell/Sounds in the folder above it.
    EXPECT_EQ(FindMetronomeFile(root.filePath(QStringLiteral("bin"))), wavPath);
}

TEST(VhLibFonts, FittedSizeIsTheLargestThatFits)
{
    QFont font;
    font.setPointSize(10);
    const QString caption = QStringLiteral("00:12.34");
    // Each box is tried with and without height-only fitting: the wide boxes make the height bind,
    // and the tall narrow one makes the width bind.
    for (const bool heightOnly : {false, true}) {
        for (const QSize box : {QSize(300, 80), QSize(900, 120), QSize(120, 400)}) {
            const int size = FittedFontSize(font, caption, box, heightOnly);
            auto extent = [&](int s) {
                QFont f = font;
                f.setPointSize(s);
                const QFontMetricsF fm(f);
                return QSizeF(fm.horizontalAdvance(caption), fm.height());
            };
            const QSizeF fits = extent(size), next = extent(size + 1);
            SCOPED_TRACE(testing::Message() << "box " << box.width() << "x" << box.height() << " heightOnly "
                                            << heightOnly << " size " << size);
            EXPECT_LE(fits.height(), box.height());
            if (!heightOnly) {
                EXPECT_LE(fits.width(), box.width());
            }
            // One point more must reach a bound, either the height or, unless fitting by height
            // only, the width. That makes the returned size the largest that fits, not just one
            // that fits.
            EXPECT_TRUE(next.height() >= box.height() || (!heightOnly && next.width() >= box.width()));
        }
    }
}

TEST(VhLibFonts, FittedSizeStopsAtFourAndAtAThousand)
{
    QFont font;
    font.setPointSize(10);
    // A 2 by 2 box fits nothing, yet the size does not go below 4; a single dot in a huge box
    // stops at 1000.
    EXPECT_EQ(FittedFontSize(font, QStringLiteral("00:00"), QSize(2, 2), false), 4);
    EXPECT_EQ(FittedFontSize(font, QStringLiteral("."), QSize(100000, 100000), false), 1000);
}

// A label's fit goes through the fast search; with real glyph metrics it must land where the
// one-point walk lands, from any size the label had before.
struct LabelFitRow {
    const char* name;
    const char* caption;
    QSize box;
    bool italic;
    bool heightOnly;
};
class VhLibLabelFit : public ::testing::TestWithParam<LabelFitRow> {};

TEST_P(VhLibLabelFit, LandsWhereTheOnePointWalkLands)
{
    const LabelFitRow& row = GetParam();
    const QString caption = QString::fromUtf8(row.caption);
    // An empty caption is measured as "gW", so the walk measures the same sample the fitter is
    // expected to use.
    const QString measured = caption.isEmpty() ? QStringLiteral("gW") : caption;
    // Starting sizes below and above the answer check that the search reaches the same size from
    // either side.
    for (const int start : {1, 3, 9, 40, 300}) {
        QFont font;
        font.setPointSize(start);
        font.setItalic(row.italic);
        // Italic text leaves a fifth of the width free; height-only fitting ignores the width.
        const int width = row.italic ? row.box.width() - row.box.width() / 5 : row.box.width();
        // A limit of 1e9 means the width never binds.
        const qreal limit = row.heightOnly ? 1e9 : width;
        const int walked = FitFontPointsStepwise(start, limit, row.box.height(), [&](int points) {
            QFont f = font;
            f.setPointSize(points);
            const QFontMetricsF fm(f);
            return QSizeF(fm.horizontalAdvance(measured), fm.height());
        });
        EXPECT_EQ(FittedFontSize(font, caption, row.box, row.heightOnly), walked)
            << "from " << start << " points";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, VhLibLabelFit,
    ::testing::Values(LabelFitRow{"floating readout", "00:12.34", {240, 60}, false, false},
                      LabelFitRow{"wide box, the height binds", "00:12.34", {2000, 90}, false, false},
                      LabelFitRow{"tall box, the width binds", "1:02:03:04.5", {150, 700}, false, false},
                      LabelFitRow{"italic leaves a fifth", "Tickwell", {300, 200}, true, false},
                      LabelFitRow{
                          "height only, text wider than the box", "12:34:56.789", {40, 120}, false, true},
                      LabelFitRow{"empty caption measures a sample", "", {80, 30}, false, false},
                      LabelFitRow{"box smaller than any size", "00:00", {3, 3}, false, false}),
    RowName<LabelFitRow>);

TEST(VhLibThreads, StopThreadEndsAPausedThread)
{
    QObject context;
    TTimerThread thread(&context, {[] {}, [] {}, [] { return 1; }});
    // A null thread must be accepted before the real one, given do-nothing callbacks, is stopped
    // and must finish.
    StopThread(nullptr);
    StopThread(&thread);
    EXPECT_TRUE(thread.WaitFinished(10000));
}

TEST(VhConsts, NoticeIsNeverDatedBefore2022)
{
    // Years before 2022 are raised to 2022. Later years are written as given, and a later notice
    // shows no range back to 2022.
    EXPECT_TRUE(BuildNoticeText(2019).endsWith(QStringLiteral(" 2022")));
    EXPECT_TRUE(BuildNoticeText(2031).endsWith(QStringLiteral(" 2031")));
    EXPECT_FALSE(BuildNoticeText(2031).contains(QStringLiteral("2022")));
}

// The page is printed in the language chosen by then, the notice with it.
TEST(VhConsts, NoticeFollowsTheLoadedLanguage)
{
    SetLangsFolder(QStringLiteral(TICKWELL_LANGS_DIR));
    TVhLang lang;
    ASSERT_TRUE(lang.LoadLanguage(QStringLiteral("fr")));
    // BuildNoticeText reads the global VhLang. It and the folder are reset before the checks, so a
    // failed check leaves no French language behind for later tests.
    VhLang = &lang;
    const QString french = BuildNoticeText(2031);
    VhLang = nullptr;
    SetLangsFolder({});
    EXPECT_EQ(french, u"Réalisé avec Tickwell, le chronomètre gratuit pour le bureau. \u00A9 2031"_qs);
    // With VhLang null again, the notice is the English text.
    EXPECT_EQ(BuildNoticeText(2031), u"Made with Tickwell, the free desktop stopwatch. \u00A9 2031"_qs);
}
} // namespace

namespace {
TEST(VhLibWindows, SaveWindowImageWritesAPngOfTheWindowAndReportsFailure)
{
    QWidget window;
    window.resize(220, 130);
    window.setStyleSheet(QStringLiteral("background: rgb(10, 200, 30);"));
    window.show();
    // Waiting for exposure and processing events lets the window paint its green background before
    // it is grabbed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    SaveWindowImage(&window, file);
    const QImage image(file);
    ASSERT_FALSE(image.isNull());
    // The image may be larger than the widget but not smaller, and its centre pixel must be the
    // exact background colour.
    EXPECT_GE(image.width(), 220);
    EXPECT_GE(image.height(), 130);
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(10, 200, 30));
    // A folder that does not exist makes the save fail, and the failure is reported by throwing
    // std::runtime_error.
    EXPECT_THROW(SaveWindowImage(&window, dir.filePath(QStringLiteral("no/such/folder/shot.png"))),
                 std::runtime_error);
}

TEST(VhLibWindows, BringWindowToFrontRestoresAMinimisedWindowAndLeavesHiddenOnesAlone)
{
    QWidget shown, hidden;
    shown.show();
    shown.setWindowState(Qt::WindowMinimized);
    BringWindowToFront(&shown);
    EXPECT_FALSE(shown.isMinimized());
    EXPECT_TRUE(shown.isVisible());
    // A hidden window stays hidden, and a null window is accepted without effect on the others.
    BringWindowToFront(&hidden);
    BringWindowToFront(nullptr);
    EXPECT_FALSE(hidden.isVisible());
}

TEST(VhLibText, DrawTextInRectMeasuresWithoutDrawingAndElidesWhenAsked)
{
    QImage canvasImage(300, 60, QImage::Format_ARGB32);
    canvasImage.fill(Qt::white);
    const QImage blank = canvasImage;
    QPainter canvas(&canvasImage);
    QRect measured(0, 0, 300, 60);
    // tfCalcRect only measures: the canvas stays equal to the blank copy, and the rect's width
    // comes within one pixel of the text's advance.
    DrawTextInRect(canvas, measured, QStringLiteral("Lap 12"), tfCalcRect | tfSingleLine);
    EXPECT_EQ(canvasImage, blank);
    EXPECT_NEAR(measured.width(), canvas.fontMetrics().horizontalAdvance(QStringLiteral("Lap 12")), 1);

    // "&&" is one ampersand unless prefixes are off.
    QRect withPrefix(0, 0, 300, 60), noPrefix(0, 0, 300, 60);
    DrawTextInRect(canvas, withPrefix, QStringLiteral("a&&b"), tfCalcRect | tfSingleLine);
    DrawTextInRect(canvas, noPrefix, QStringLiteral("a&&b"), tfCalcRect | tfSingleLine | tfNoPrefix);
    // So the width measured with prefixes on must be the smaller of the two.
    EXPECT_LT(withPrefix.width(), noPrefix.width());

    QRect narrow(0, 0, 40, 60);
    DrawTextInRect(canvas, narrow, QStringLiteral("a rather long lap name"),
                   tfCalcRect | tfSingleLine | tfEndEllipsis);
    // With tfEndEllipsis the measured width stays within the 40-pixel box instead of growing to
    // fit the whole name.
    EXPECT_LE(narrow.width(), 40);
    DrawTextInRect(canvas, narrow, QStringLiteral("a rather long lap name"), tfSingleLine | tfEndEllipsis);
    // Without tfCalcRect the same call draws, so the canvas must now differ from the blank copy.
    EXPECT_NE(canvasImage, blank);
}
} // namespace
