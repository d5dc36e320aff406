// The main window's export actions on real files, the offscreen clipboard and a real browser.
// The clock is a fake; dialogs are answered in advance.
#include "core/date_time.h"
#include "core/results_text.h"
#include "main/laps_view.h"
#include "main/main_form.h"
#include "platform/clipboard.h"
#include "platform/shell_open.h"
#include "shared/vh_lib.h"
#include "support/fakes/fake_clipboard.h"
#include "support/fakes/fake_shell_open.h"
#include "support/main_form_access.h"
#include "support/main_form_fixture.h"
#include "support/temp_files.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
// Milliseconds in one day: 24 × 3600 × 1000 = 86400000.
constexpr qint64 Day = 86400000;

// What a user can read off the stopwatch, in whole milliseconds.
struct TSnapshot {
    // Each field is rounded to whole milliseconds, so the defaulted == can compare snapshots taken
    // before a save and after a load without floating-point noise.
    qint64 total = 0;
    qint64 lap = 0;
    QList<qint64> laps;
    bool operator==(const TSnapshot&) const = default;
};
// Lets gtest print a snapshot in failure messages, for example "total 75370 lap 5120 laps 30250
// 70250".
std::ostream& operator<<(std::ostream& os, const TSnapshot& s)
{
    os << "total " << s.total << " lap " << s.lap << " laps";
    for (qint64 l : s.laps)
        os << ' ' << l;
    return os;
}

// Every window answers its file dialogs with nextFile and keeps its errors; the test's folder
// holds no store, so whatever is in it the window wrote.
struct ExportTest : TMainFormFixture {
    // The prepare hook runs on every window the fixture builds, including one made by CreateForm
    // after form.reset; dialogKinds records each dialog's kind before it answers with nextFile.
    ExportTest()
        : TMainFormFixture({.prepare = [this](TMainForm& f) {
              Access(f).ChooseFile() = [this](const TMainFormTestAccess::TFileDialogState&, bool save) {
                  dialogKinds << save;
                  return nextFile;
              };
              Access(f).ShowError() = [this](const QString& text) { errors << text; };
          }})
    {
    }
    TFakeShellOpenService shell;
    // The fixture's temporary folder; every path the tests save to or load from is built from it
    // with Path.
    const QTemporaryDir& dir = around.Folder();
    QString nextFile;        // the dialogs' answer; empty is Cancel
    QList<bool> dialogKinds; // true: save dialog
    QStringList errors;

    void SetUp() override
    {
        // The fake shell is installed before the base SetUp creates the window and removed only
        // after the base TearDown destroys it, so the window never sees the real service.
        SetShellOpenService(&shell);
        TMainFormFixture::SetUp();
    }
    void TearDown() override
    {
        TMainFormFixture::TearDown();
        SetShellOpenService(nullptr);
    }
    // Advances the fake clock by ms and then takes a lap, so that lap lasts exactly ms; Stop does
    // the same before stopping.
    void Lap(qint64 ms)
    {
        Pass(ms);
        Access(*form).actLapExecute();
    }
    void Stop(qint64 ms)
    {
        Pass(ms);
        Access(*form).actStopExecute();
    }
    // Watch values are fractions of a day, as the hundred-thousand-lap test builds them with
    // MsPerDay; RoundToMs turns each one into whole milliseconds.
    TSnapshot Snapshot() const
    {
        TSnapshot s{RoundToMs(Access(*form).Watch().Total()), RoundToMs(Access(*form).Watch().LapTime()), {}};
        for (double l : Access(*form).Watch().Laps)
            s.laps << RoundToMs(l);
        return s;
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // Sets the answer before triggering the action, because the dialog that actSave opens returns
    // nextFile; Load works the same through actLoad.
    void Save(const QString& path)
    {
        nextFile = path;
        Find<QAction>(*form, "actSave")->trigger();
    }
    void Load(const QString& path)
    {
        nextFile = path;
        Find<QAction>(*form, "actLoad")->trigger();
    }
};

// --- round trips -----------------------------------------------------------------------------

struct RoundTripCase {
    const char* name;
    QList<qint64> lapsAfterMs; // a lap after each of these
    qint64 stopAfterMs;        // then stop after this; 0 leaves it running
    const char* separator;     // the time separator when saving; loading uses ":"
};
// gtest prints parameters with this, so failure messages show only the case name rather than the
// raw fields.
void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}
class RoundTripTest : public ExportTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTripTest, SaveThenLoadGivesBackEveryTimeToTheMillisecond)
{
    const RoundTripCase& c = GetParam();
    // Changes the separator of this window only; the window built after form.reset starts with its
    // usual one.
    Access(*form).TimeSeparator() = QString::fromLatin1(c.separator);
    Access(*form).actStartExecute();
    for (qint64 ms : c.lapsAfterMs)
        Lap(ms);
    // With stopAfterMs at 0 the clock moves 777 ms while the watch still runs, so the save
    // captures a running stopwatch.
    if (c.stopAfterMs > 0)
        Stop(c.stopAfterMs);
    else
        Pass(777);
    const TSnapshot saved = Snapshot();
    const QString readout = Find<TReadoutLabel>(*form, "lblTime")->text();
    Save(Path(QStringLiteral("results.txt")));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    const QString text = QString::fromUtf8(ReadBytes(Path(QStringLiteral("results.txt"))));
    // mid(1) drops the byte order mark, which the file starts with (EF BB BF) and which decodes to
    // one leading character.
    const QStringList lines = SplitLines(text.mid(1));
    // One line per lap plus one for the current lap: TenLaps gives 11 lines and NoLaps gives 1.
    ASSERT_EQ(lines.size(), c.lapsAfterMs.size() + 1);
    if (QByteArray(c.separator) != ":") { // written with its own separator, read by position
        EXPECT_TRUE(lines[0].contains(QStringLiteral("00") + QLatin1String(c.separator)))
            << lines[0].toStdString();
    }

    // The hour that passes before the load checks that loaded values do not depend on the clock's
    // time.
    form.reset();
    clock.AdvanceMs(3600000); // later, in a new window with the usual separator
    CreateForm();
    Load(Path(QStringLiteral("results.txt")));
    EXPECT_EQ(Snapshot(), saved);
    // The readout text depends on the separator, so it is compared only when the new window's
    // separator equals the one used when saving.
    if (Access(*form).TimeSeparator() == QString::fromLatin1(c.separator)) {
        EXPECT_EQ(Find<TReadoutLabel>(*form, "lblTime")->text(), readout);
    }
    EXPECT_EQ(Find<TLapsView>(*form, "lbAlarmView")->Model()->rowCount(), saved.laps.size());
    // After a load the list selects its first row, or nothing (-1) when there are no laps.
    EXPECT_EQ(Find<TLapsView>(*form, "lbAlarmView")->ItemIndex(), saved.laps.isEmpty() ? -1 : 0);
    EXPECT_FALSE(Access(*form).Watch().Running);
    EXPECT_FALSE(Access(*form).Watch().IsClear);
    EXPECT_TRUE(Find<QTimer>(*form, "tmrSaveResults")->isActive()); // the loaded state is saved shortly
    // The open dialog's next start folder becomes the folder of the loaded file.
    EXPECT_EQ(Access(*form).odText().InitialDir, dir.path());

    // A start continues from the loaded values.
    Access(*form).actStartExecute();
    Pass(1000);
    // Traced: a total loaded as T plus one second of running gives T + 1000 ms, so the start
    // continued rather than restarting from zero.
    EXPECT_EQ(RoundToMs(Access(*form).Watch().Total()), saved.total + 1000);
}

// TenLaps holds 1 ms and 7 ms laps and laps just under and over a minute (59999, 60001);
// OneDayAndFiveSeconds reaches a total of Day + 5000 ms.
INSTANTIATE_TEST_SUITE_P(
    Export, RoundTripTest,
    ::testing::Values(RoundTripCase{"NoLaps", {}, 5120, ":"},
                      RoundTripCase{
                          "TenLaps", {1001, 2002, 3003, 999, 59999, 60001, 1, 123456, 7, 40000}, 5555, ":"},
                      RoundTripCase{"OneDayAndFiveSeconds", {3000}, Day + 2000, ":"},
                      RoundTripCase{"FullStopSeparatorLoadedUnderColon", {30250, 40000}, 5120, "."},
                      RoundTripCase{"StillRunningWhenSaved", {1500, 2500}, 0, ":"}),
    [](const auto& info) { return std::string(info.param.name); });

// Lap 1 lasts 3000 ms and Lap 2 lasts Day + 2000 ms, so the total is one day and five seconds;
// once days appear, every field carries them, even the "0d" of lap 1, newest lap first, with CRLF
// endings.
TEST_F(ExportTest, OneDayAndFiveSecondsPutsDaysOnEveryField)
{
    Access(*form).actStartExecute();
    Lap(3000);
    Stop(Day + 2000);
    Save(Path(QStringLiteral("days.txt")));
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("days.txt"))),
              QByteArray("\xEF\xBB\xBFLap 2\t1d 00:00:02.000\t1d 00:00:05.000\r\n"
                         "Lap 1\t0d 00:00:03.000\t0d 00:00:03.000\r\n"));
}

// --- clipboard -------------------------------------------------------------------------------

TEST_F(ExportTest, ClipboardHoldsExactlyTheFilesText)
{
    Access(*form).actStartExecute();
    Lap(30250);
    Lap(40000);
    Stop(5120);
    // Cleared first, so the text read afterwards can only have come from actCopy.
    QGuiApplication::clipboard()->clear();
    Find<QAction>(*form, "actCopy")->trigger();
    Save(Path(QStringLiteral("same.txt")));
    const QString clip = QGuiApplication::clipboard()->text();
    // The saved file is exactly the byte order mark followed by the clipboard text in UTF-8.
    EXPECT_EQ(QByteArray("\xEF\xBB\xBF") + clip.toUtf8(), ReadBytes(Path(QStringLiteral("same.txt"))));
    // Lap 3 is the lap that ran until the stop: 30250 + 40000 + 5120 = 75370 ms, shown as
    // 00:01:15.370.
    EXPECT_EQ(clip, QStringLiteral("Lap 3\t00:00:05.120\t00:01:15.370\r\n"
                                   "Lap 2\t00:00:40.000\t00:01:10.250\r\n"
                                   "Lap 1\t00:00:30.250\t00:00:30.250\r\n"));
    EXPECT_TRUE(Access(*form).ResultLines().isEmpty());
}

TEST_F(ExportTest, AfterAResetTheExportHoldsZeroAndNoLaps)
{
    Access(*form).actStartExecute();
    Lap(1000);
    Stop(2000);
    Access(*form).actResetExecute();
    // The fake is installed only around the copy, so later tests use the real clipboard service
    // again.
    TFakeClipboardService clipboard;
    SetClipboardService(&clipboard);
    Find<QAction>(*form, "actCopy")->trigger();
    SetClipboardService(nullptr);
    // After a reset the export still holds one line: a lap 1 at zero.
    EXPECT_EQ(clipboard.Text, QStringLiteral("Lap 1\t00:00:00.000\t00:00:00.000\r\n"));
}

// --- the save dialog and file names ----------------------------------------------------------

struct NameCase {
    const char* name;
    const char* chosen;
    const char* saved;
};
void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}
class FileNameTest : public ExportTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FileNameTest, TxtIsAddedOnlyWithoutAnExtension)
{
    // The run.d folder gives DotInFolderOnly a dot in its folder name only, so the extension must
    // be judged from the file name alone.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("run.d")));
    Save(Path(QString::fromUtf8(GetParam().chosen)));
    const QString saved = Path(QString::fromUtf8(GetParam().saved));
    EXPECT_TRUE(QFileInfo(saved).isFile());
    // Exactly one file across the test folder and run.d: the dialog's name is not also written
    // under a second name, and no leftover file remains.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size() +
                  QDir(Path("run.d")).entryList(QDir::Files).size(),
              1);
    // The save dialog remembers the name actually written, with .txt added when one was added.
    EXPECT_EQ(Access(*form).sdText().FileName, saved);
    EXPECT_EQ(Access(*form).sdText().InitialDir,
              QFileInfo(saved).absolutePath()); // the next dialog starts there
}

INSTANTIATE_TEST_SUITE_P(Export, FileNameTest,
                         ::testing::Values(NameCase{"NoExtension", "results", "results.txt"},
                                           NameCase{"OtherExtensionKept", "results.csv", "results.csv"},
                                           NameCase{"DotInFolderOnly", "run.d/results", "run.d/results.txt"},
                                           NameCase{"TxtKept", "results.txt", "results.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

// dialogKinds {true, false, false}: the save and the first load are cancelled; the last load names
// a missing file and changes nothing without an error.
TEST_F(ExportTest, CancelledDialogsDoNothing)
{
    Access(*form).actStartExecute();
    Lap(1000);
    Stop(500);
    const TSnapshot before = Snapshot();
    nextFile.clear();
    Find<QAction>(*form, "actSave")->trigger();
    Find<QAction>(*form, "actLoad")->trigger();
    Load(Path(QStringLiteral("no such file.txt")));
    EXPECT_EQ(dialogKinds, (QList<bool>{true, false, false}));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ExportTest, SavingReplacesAnOlderFileWithoutAsking)
{
    // The older file is longer than the new contents, so a leftover tail of 'x' bytes would make
    // the comparison fail.
    WriteBytes(Path(QStringLiteral("old.txt")), QByteArray(5000, 'x'));
    Save(Path(QStringLiteral("old.txt")));
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("old.txt"))),
              EncodeResultsFile({QStringLiteral("Lap 1\t00:00:00.000\t00:00:00.000")}));
}

// --- failures reach the user and keep the older file ------------------------------------------

TEST_F(ExportTest, SavingOverAFolderShowsAnError)
{
    // A folder takes the chosen name, so the save must fail; the error names the path and the
    // folder is left in place.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("taken.txt")));
    Save(Path(QStringLiteral("taken.txt")));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("taken.txt"))) << errors[0].toStdString();
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("taken.txt"))).isDir());
}

TEST_F(ExportTest, ADiskThatFillsUpKeepsTheOlderFileWhole)
{
    // 200 laps of about 35 bytes each make the file far larger than the 1000-byte limit set below.
    const QByteArray older("older results\r\n");
    WriteBytes(Path(QStringLiteral("keep.txt")), older);
    Access(*form).actStartExecute();
    for (int i = 0; i < 200; ++i)
        Lap(1000 + i);
    Stop(10);
    // A file size limit makes the write fail part-way, as a full disk does.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // With SIGXFSZ ignored, going past the limit makes the write fail with "File too large"
    // instead of ending the process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    Save(Path(QStringLiteral("keep.txt")));
    // The limit and the signal handler are restored right after the save, before any assertion can
    // return early.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(errors.size(), 1) << ReadBytes(Path(QStringLiteral("keep.txt"))).size();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("keep.txt")));
    EXPECT_EQ(errors[0],
              QStringLiteral("Cannot save \"%1\": File too large").arg(Path(QStringLiteral("keep.txt"))));
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("keep.txt"))), older);
    // Hidden files are listed too, so no temporary file may be left behind next to keep.txt.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("keep.txt")});
}

TEST_F(ExportTest, SavingIntoAFolderThatIsGoneTellsTheUserWhy)
{
    const QString path = Path(QStringLiteral("gone/results.txt"));
    Save(path);
    ASSERT_EQ(errors.size(), 1);
    // The error carries the system's reason for the missing folder, and the test folder stays
    // empty.
    EXPECT_EQ(errors[0], QStringLiteral("Cannot save \"%1\": No such file or directory").arg(path));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(ExportTest, SavingTouchesNoOtherFileAndKeepsTheFilesRights)
{
    const QString path = Path(QStringLiteral("results.txt"));
    WriteBytes(path, "older");
    // Rights 0640 differ from the usual ones, so the check below shows that replacing the file
    // kept them.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    // The user's own file, under the name a fixed temporary file would take.
    WriteBytes(path + QStringLiteral(".tmp"), "mine");
    Save(path);
    Save(Path(QStringLiteral("new.txt")));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    EXPECT_EQ(ReadBytes(path), EncodeResultsFile({QStringLiteral("Lap 1\t00:00:00.000\t00:00:00.000")}));
    EXPECT_EQ(ReadBytes(path + QStringLiteral(".tmp")), "mine");
    auto rights = [](const QString& file) {
        struct stat st {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    EXPECT_EQ(rights(path), 0640u);
    // umask can only be read by setting it, so it is set to 0 and at once restored; with a mask of
    // 022, for example, a new file gets 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(rights(Path(QStringLiteral("new.txt"))), 0666u & ~mask) << "a new file gets the usual rights";
    // The user's results.txt.tmp still holds "mine" and no other file appeared.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("new.txt"), QStringLiteral("results.txt"),
                           QStringLiteral("results.txt.tmp")}));
}

TEST_F(ExportTest, PrintingIntoAnUnwritablePlaceShowsAnError)
{
    // A file where the documents folder should be.
    WriteBytes(Path(QStringLiteral("home")), "not a folder");
    const QByteArray home = qgetenv("HOME");
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", Path(QStringLiteral("home")).toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    Find<QAction>(*form, "actPrint")->trigger();
    // HOME is restored before the assertions; XDG_CONFIG_HOME is set again only if it had a value.
    qputenv("HOME", home);
    if (!configHome.isEmpty())
        qputenv("XDG_CONFIG_HOME", configHome);
    ASSERT_EQ(errors.size(), 1);
    // Nothing is opened when the page could not be written.
    EXPECT_TRUE(shell.Opened.isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr); // the busy cursor is back to normal
}

// --- loading into the window -----------------------------------------------------------------

TEST_F(ExportTest, LoadingAFileWithoutResultsLeavesTheStopwatchReset)
{
    Access(*form).actStartExecute();
    Lap(1000);
    Stop(1000);
    // A fixture the window treats as holding no results: the earlier run is cleared rather than
    // kept, and no error is shown.
    Load(QStringLiteral(RESULTS_FIXTURES "/zero_first_lap.txt"));
    EXPECT_TRUE(Access(*form).Watch().IsClear);
    EXPECT_TRUE(Access(*form).Watch().Laps.isEmpty());
    EXPECT_EQ(Find<TLapsView>(*form, "lbAlarmView")->Model()->rowCount(), 0);
    EXPECT_EQ(Find<TReadoutLabel>(*form, "lblTime")->text(), QStringLiteral("00:00.00"));
    EXPECT_TRUE(errors.isEmpty());
}

// Encodes the Latin-1 text as UTF-16LE with no byte order mark in front.
QByteArray Utf16LeWithoutMark(const char* text)
{
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    return utf16.encode(QString::fromLatin1(text));
}

struct WrongFileCase {
    const char* name;
    QByteArray bytes;
};
void PrintTo(const WrongFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class WrongResultsFile : public ExportTest, public ::testing::WithParamInterface<WrongFileCase> {};

// The fake clock does not move between the snapshot and the load, so any change in the snapshot
// comes from the refused file.
TEST_P(WrongResultsFile, IsRefusedAndTheRunningResultsStay)
{
    Access(*form).actStartExecute();
    Lap(1000);
    Pass(500);
    const TSnapshot before = Snapshot();
    const QString path = Path(QStringLiteral("wrong.txt"));
    WriteBytes(path, GetParam().bytes);
    Load(path);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("wrong.txt"))) << errors[0].toStdString();
    EXPECT_TRUE(Access(*form).Watch().Running);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Find<TLapsView>(*form, "lbAlarmView")->Model()->rowCount(), 1);
}

// In garbage_with_tabs the second line is a valid lap line, yet the file is refused as a whole
// because of its first line.
INSTANTIATE_TEST_SUITE_P(
    Files, WrongResultsFile,
    ::testing::Values(
        WrongFileCase{"empty", QByteArray()},
        WrongFileCase{"picture", QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000010")},
        WrongFileCase{"garbage_with_tabs", "abc\tdef\tghi\r\nLap 1\t00:00:01.000\t00:00:01.000\r\n"},
        WrongFileCase{"utf16_without_mark", Utf16LeWithoutMark("Lap 1\t00:01:05.000\t00:01:05.000\r\n")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportTest, LoadingWhileRunningStopsFirst)
{
    Access(*form).actStartExecute();
    Pass(5000);
    // Loading stops the running watch. Laps holds the total at each lap: 30250, then 30250 + 40000
    // = 70250; a current lap of 5120 ms gives a total of 75370 ms.
    Load(QStringLiteral(RESULTS_FIXTURES "/utf16le.txt"));
    EXPECT_FALSE(Access(*form).Watch().Running);
    EXPECT_TRUE(Find<QAction>(*form, "actStart")->isEnabled());
    EXPECT_EQ(Snapshot(), (TSnapshot{75370, 5120, {30250, 70250}}));
    // The readout shows hundredths and leaves out hours while they are zero: 75370 ms reads
    // "01:15.37".
    EXPECT_EQ(Find<TReadoutLabel>(*form, "lblTime")->text(), QStringLiteral("01:15.37"));
    EXPECT_EQ(Find<TReadoutLabel>(*form, "lblTimeLap")->text(), QStringLiteral("00:05.12"));
}

TEST_F(ExportTest, AHundredThousandLapFileLoadsIntoTheList)
{
    constexpr int n = 100000;
    TResultsValues v;
    v.lapPrefix = QStringLiteral("Lap ");
    v.showDays = true;
    for (int i = 1; i <= n; ++i)
        v.laps << (i * 1000.0 + i % 10) / MsPerDay;
    v.total = (n * 1000.0 + 500) / MsPerDay;
    v.lap = 490 / MsPerDay;
    WriteBytes(Path(QStringLiteral("many.txt")),
               EncodeResultsFile(BuildResultsLines(v, QStringLiteral(":"))));
    Load(Path(QStringLiteral("many.txt")));
    ASSERT_EQ(Access(*form).Watch().Laps.size(), n);
    EXPECT_EQ(Find<TLapsView>(*form, "lbAlarmView")->Model()->rowCount(), n);
    EXPECT_EQ(RoundToMs(Access(*form).Watch().Laps.constLast()), n * 1000LL);
    EXPECT_EQ(RoundToMs(Access(*form).Watch().Laps[12345]), 12346 * 1000LL + 6);
    EXPECT_EQ(RoundToMs(Access(*form).Watch().Total()), n * 1000LL + 500);
    // showDays in the file turns ShowDays on in the loaded watch.
    EXPECT_TRUE(Access(*form).Watch().ShowDays);
}

// --- the printable page ----------------------------------------------------------------------

// The page file's location: $HOME/Documents, with HOME pointed at a temporary folder.
struct PageTest : ExportTest {
    // The HOME and XDG_CONFIG_HOME values from before the test, restored in TearDown.
    QByteArray home, configHome;
    void SetUp() override
    {
        ExportTest::SetUp();
        home = qgetenv("HOME");
        configHome = qgetenv("XDG_CONFIG_HOME");
        // HOME is the test folder, so the page lands under it and the folder's cleanup removes it.
        qputenv("HOME", dir.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override
    {
        qputenv("HOME", home);
        if (!configHome.isEmpty())
            qputenv("XDG_CONFIG_HOME", configHome);
        ExportTest::TearDown();
    }
    QString PageFile() const { return dir.filePath(QStringLiteral("Documents/tickwell.html")); }
};

QString CellText(const QString& html)
{
    // Turns an HTML fragment into the text a reader sees, decoding entities, so "&lt;b&gt;&amp; "
    // becomes "<b>& ".
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

// The rendered DOM as the browser serialises it, or a null string when no browser is here.
QString DumpDom(const QString& file, QString* problem)
{
    // Returns a null string when chromium is not on PATH, an empty non-null string with problem
    // set after a two-minute timeout, and standard output even on a nonzero exit, with standard
    // error in problem.
    const QString browser = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (browser.isEmpty())
        return {};
    // A fresh profile folder for each run keeps the browser away from any existing profile.
    QTemporaryDir profile;
    QProcess p;
    p.start(browser, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                      QStringLiteral("--disable-gpu"), QStringLiteral("--disable-background-networking"),
                      QStringLiteral("--no-first-run"), QStringLiteral("--disable-component-update"),
                      QStringLiteral("--disable-sync"), QStringLiteral("--user-data-dir=") + profile.path(),
                      QStringLiteral("--dump-dom"), QUrl::fromLocalFile(file).toString()});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        *problem = QStringLiteral("the browser did not finish");
        return QString(QLatin1String(""));
    }
    if (p.exitCode() != 0)
        *problem = QString::fromLocal8Bit(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(PageTest, TheBrowserShowsTitleReadoutAndEveryLapInOrderWithTextsAsText)
{
    // A prefix full of markup characters checks that lap texts reach the page as text, never as
    // markup.
    Access(*form).LapPrefix() = QStringLiteral("<b>& ");
    Access(*form).actStartExecute();
    const QList<qint64> steps{30250, 40000, 1234, 61000};
    for (qint64 ms : steps)
        Lap(ms);
    Stop(5120);
    Find<QAction>(*form, "actPrint")->trigger();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    ASSERT_EQ(shell.Opened, QList<QUrl>{QUrl::fromLocalFile(PageFile())});
    ASSERT_TRUE(ReadBytes(PageFile()).startsWith("\xEF\xBB\xBF<!DOCTYPE html>"));

    QString problem;
    const QString dom = DumpDom(PageFile(), &problem);
    if (dom.isNull())
        GTEST_SKIP() << "chromium is not installed";
    // A nonzero exit is tolerated as long as the DOM has a body.
    ASSERT_TRUE(problem.isEmpty() || dom.contains(QStringLiteral("<body"))) << problem.toStdString();

    EXPECT_TRUE(dom.contains(QStringLiteral("<html lang=\"en\">")));
    const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"));
    EXPECT_EQ(CellText(title.match(dom).captured(1)), QStringLiteral("Tickwell ") + GetProductVersion());
    EXPECT_TRUE(dom.contains(QStringLiteral(">") + Find<TReadoutLabel>(*form, "lblTime")->text() +
                             QStringLiteral("</p>")));

    // Rows as the browser built them: the heading, the laps oldest first, the running lap.
    QList<QStringList> rows;
    // The matches are non-greedy and span line breaks, so each row and each cell is taken
    // separately even when it covers several lines.
    const QRegularExpression rowRe(QStringLiteral("<tr[^>]*>(.*?)</tr>"),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression cellRe(QStringLiteral("<td[^>]*>(.*?)</td>"),
                                    QRegularExpression::DotMatchesEverythingOption);
    for (auto row = rowRe.globalMatch(dom); row.hasNext();) {
        QStringList cells;
        for (auto cell = cellRe.globalMatch(row.next().captured(1)); cell.hasNext();)
            cells << cell.next().captured(1);
        rows << cells;
    }
    // Four laps give 7 rows: heading, 4 laps, the running lap and the footer.
    ASSERT_EQ(rows.size(), steps.size() + 3);                        // heading, laps, running lap, footer
    EXPECT_EQ(rows[0][0], QStringLiteral("<b>&lt;b&gt;&amp; </b>")); // one real <b>, the rest text
    EXPECT_EQ(CellText(rows[0][0]), QStringLiteral("<b>& "));
    EXPECT_EQ(CellText(rows[0][1]), QStringLiteral("Time"));
    EXPECT_EQ(CellText(rows[0][2]), QStringLiteral("Stopwatch"));
    qint64 total = 0;
    for (qsizetype k = 0; k < steps.size(); ++k) {
        total += steps[k];
        // Lap 2, for example, expects "2", the form's text for 40000 ms and its text for the
        // running total of 70250 ms.
        const QStringList expected{QString::number(k + 1), Access(*form).FormatElapsed(steps[k] / MsPerDay),
                                   Access(*form).FormatElapsed(total / MsPerDay)};
        QStringList got;
        for (const QString& c : rows[k + 1])
            got << CellText(c);
        EXPECT_EQ(got, expected) << "lap " << k + 1;
    }
    // Row 5 is the lap still counting; its cells match the two readouts.
    const QStringList& running = rows[steps.size() + 1];
    ASSERT_EQ(running.size(), 3);
    EXPECT_EQ(CellText(running[0]), QString::number(steps.size() + 1));
    EXPECT_EQ(CellText(running[1]), Find<TReadoutLabel>(*form, "lblTimeLap")->text());
    EXPECT_EQ(CellText(running[2]), Find<TReadoutLabel>(*form, "lblTime")->text());
    // The escaped "<b>" of the prefix counts for none of these three tags, so they all come from
    // the page's own markup.
    EXPECT_EQ(dom.count(QStringLiteral("<b>")), 3);
    EXPECT_TRUE(CellText(rows.last().value(0)).contains(QStringLiteral("Tickwell")));
}

TEST_F(PageTest, PrintingTwiceOverwritesTheSamePageAndNoLapsMeansNoTable)
{
    // With no laps the page holds no element of class style0; once laps exist it does.
    Find<QAction>(*form, "actPrint")->trigger();
    const QByteArray first = ReadBytes(PageFile());
    EXPECT_FALSE(first.contains("class=\"style0\""));
    Access(*form).actStartExecute();
    Lap(2000);
    Stop(1000);
    Find<QAction>(*form, "actPrint")->trigger();
    const QByteArray second = ReadBytes(PageFile());
    EXPECT_TRUE(second.contains("class=\"style0\""));
    // The second print rewrote the same file, and only that file is in the documents folder.
    EXPECT_EQ(QDir(QFileInfo(PageFile()).absolutePath()).entryList(QDir::Files),
              QStringList{QStringLiteral("tickwell.html")});
    EXPECT_EQ(shell.Opened.size(), 2);
}

// --- actions ---------------------------------------------------------------------------------

TEST_F(ExportTest, ActionsCarryTheirShortcutsAndSitInTheFileMenu)
{
    // Each export action needs its shortcut, a tooltip equal to its text, and a place in the File
    // menu.
    const QList<QPair<QAction*, QKeySequence>> expected{
        {Find<QAction>(*form, "actCopy"), QKeySequence(Qt::CTRL | Qt::Key_C)},
        {Find<QAction>(*form, "actSave"), QKeySequence(Qt::CTRL | Qt::Key_S)},
        {Find<QAction>(*form, "actLoad"), QKeySequence(Qt::CTRL | Qt::Key_O)},
        {Find<QAction>(*form, "actPrint"), QKeySequence(Qt::CTRL | Qt::Key_P)},
    };
    for (const auto& [action, key] : expected) {
        EXPECT_EQ(action->shortcut(), key) << action->objectName().toStdString();
        EXPECT_EQ(action->toolTip(), action->text());
        EXPECT_TRUE(Find<QMenu>(*form, "miFile")->actions().contains(action))
            << action->objectName().toStdString();
    }
    // The filter lists description and pattern pairs separated by "|".
    EXPECT_EQ(Access(*form).sdText().Filter, QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*"));
}
} // namespace
