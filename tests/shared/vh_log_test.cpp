/*
 * Tests the debug log unit. With debug off it leaves existing log files alone. With debug on,
 * StartVhLib rotates Log.txt into Log_2.txt and Log_3.txt by copying, and the first WriteLog
 * writes a UTF-8 file holding the summary lines and then the entries. Later entries are appended
 * in place unless someone else changed the file, in which case the whole LogLines list is written
 * again, and a failed save still keeps the entry in LogLines. The entry-text, summary and
 * kernel-text parsing helpers are also checked on their own, without a started unit.
 */
#include "platform/system_info.h"
#include "shared/vh_lib.h"
#include "shared/vh_log.h"
#include "support/printers.h"
#include "support/temp_files.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// A program folder of its own, with the unit started as the program starts it.
class LogTest : public ::testing::Test {
protected:
    // Undoes the global state that Start and the tests change: the running unit, the DebugMode
    // flag and any folder set through SetLogFolder. Without this, one test's log folder or debug
    // switch would carry into the next.
    void TearDown() override
    {
        StopVhLib();
        DebugMode = false;
        SetLogFolder({});
    }
    // The temporary folder is passed for both folder arguments, so every log file lands in dir.
    void Start(bool debug) { StartVhLib(dir.path(), dir.path(), debug); }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Lists only plain files, sorted by name, so a comparison against a fixed list does not depend
    // on directory order.
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
    QTemporaryDir dir;
};

TEST_F(LogTest, WithoutTheSwitchNoFileIsTouched)
{
    // Both old logs must survive byte for byte: with debug off, WriteLog neither creates, rotates
    // nor changes any file.
    WriteBytes(Path("Log.txt"), "previous run\r\n");
    WriteBytes(Path("Log_2.txt"), "run before\r\n");
    Start(false);
    WriteLog(QStringLiteral("Message Form Create"), true);
    WriteLog(QStringLiteral("more"), false);
    EXPECT_EQ(Files(), QStringList({QStringLiteral("Log.txt"), QStringLiteral("Log_2.txt")}));
    EXPECT_EQ(ReadBytes(Path("Log.txt")), QByteArray("previous run\r\n"));
    EXPECT_EQ(ReadBytes(Path("Log_2.txt")), QByteArray("run before\r\n"));
}

// Rotation shifts each log one step. Log_2 ends up with run three and Log_3 with run two, and run
// one is dropped. Log.txt still holds run three because it is copied, not moved, so three files
// remain.
TEST_F(LogTest, StartRotatesByCopyingAndKeepsTheLastLogUntilTheFirstEntry)
{
    WriteBytes(Path("Log.txt"), "run three\r\n");
    WriteBytes(Path("Log_2.txt"), "run two\r\n");
    WriteBytes(Path("Log_3.txt"), "run one\r\n");
    Start(true);
    EXPECT_EQ(ReadBytes(Path("Log_3.txt")), QByteArray("run two\r\n"));
    EXPECT_EQ(ReadBytes(Path("Log_2.txt")), QByteArray("run three\r\n"));
    // Start does not empty Log.txt; only the first entry replaces it.
    EXPECT_EQ(ReadBytes(Path("Log.txt")), QByteArray("run three\r\n"));
    EXPECT_EQ(Files().size(), 3);
}

TEST_F(LogTest, FirstEntryWritesTheSummaryThenTheEntry)
{
    Start(true);
    WriteLog(QStringLiteral("Message Form Create"), true);
    WriteLog(QStringLiteral("and more"), false);
    const QByteArray bytes = ReadBytes(Path("Log.txt"));
    // The file starts with the UTF-8 byte order mark, and every line, the last one included, ends
    // with CR LF.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    // Splitting after the final CR LF leaves an empty last element, which is removed next.
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    lines.removeLast();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.first(), QStringLiteral("Version: ") + GetAppVersion());
    // This machine gives every fact: OS, CPU, RAM and the screen.
    const QStringList expectedHeads = {QStringLiteral("Version: "), QStringLiteral("OS: "),
                                       QStringLiteral("CPU: "), QStringLiteral("RAM: "),
                                       QStringLiteral("RES: ")};
    for (int i = 0; i < expectedHeads.size() && i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(expectedHeads[i])) << lines[i].toStdString();
    // Five summary lines plus one entry: the second WriteLog, passed false, joins the first
    // entry's line instead of starting a seventh.
    ASSERT_EQ(lines.size(), 6);
    // An entry line is a non-space start, then a time of three two-digit fields with any
    // separator, a dot and three digits of milliseconds, then " : " and the joined text.
    static const QRegularExpression entry(
        QStringLiteral("^\\S.* \\d\\d\\D\\d\\d\\D\\d\\d\\.\\d{3} : Message Form Create and more$"));
    EXPECT_TRUE(entry.match(lines.last()).hasMatch()) << lines.last().toStdString();
    // After splitting on CR LF, no stray CR or LF may be left inside any line.
    for (const QString& line : std::as_const(lines))
        EXPECT_FALSE(line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')));
}

TEST_F(LogTest, FailedSaveKeepsTheEntryForTheNextSave)
{
    Start(true);
    // A plain file named blocker stands where a folder is needed, so saving under blocker/sub must
    // fail.
    WriteBytes(Path("blocker"), "a file where the log folder should be");
    SetLogFolder(Path("blocker") + QStringLiteral("/sub"));
    const qsizetype before = LogLines.size();
    WriteLog(QStringLiteral("lost for now"), true);
    // The failed save still adds the entry to LogLines, and the next successful save writes it
    // together with the new entry.
    EXPECT_EQ(LogLines.size(), before + 1);
    SetLogFolder(dir.path());
    WriteLog(QStringLiteral("saved"), true);
    const QString text = QString::fromUtf8(ReadBytes(Path("Log.txt")));
    EXPECT_TRUE(text.contains(QStringLiteral(" : lost for now\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral(" : saved\r\n")));
}

// A long debug session: after the first entry, each one is added to the same file, and the
// bytes written before stay as they are.
TEST_F(LogTest, EntriesAfterTheFirstAreAppendedToTheSameFile)
{
    Start(true);
    WriteLog(QStringLiteral("Message Form Create"), true);
    const QString path = Path("Log.txt");
    struct stat first {};
    // The inode is read now and compared after 300 entries; the test requires it to be unchanged.
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &first), 0);
    QByteArray before = ReadBytes(path);
    for (int i = 0; i < 300; ++i) {
        const bool newLine = i % 3 != 2; // every third entry adds to the line before
        WriteLog(QStringLiteral("entry ") + QString::number(i), newLine);
        const QByteArray now = ReadBytes(path);
        // An addition to the last line replaces only that line's end.
        ASSERT_TRUE(now.startsWith(newLine ? before : before.chopped(2))) << i;
        // Every entry must make the file grow, even one that is joined to the line before.
        ASSERT_GT(now.size(), before.size()) << i;
        before = now;
    }
    struct stat last {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &last), 0);
    EXPECT_EQ(last.st_ino, first.st_ino) << "the log was written anew, not appended to";
    // The file must equal the byte order mark plus LogLines joined by CR LF, with a final CR LF.
    // So LogLines holds every line exactly as written, summary included.
    EXPECT_EQ(before, "\xEF\xBB\xBF" + LogLines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    // For i = 299, 299 % 3 is 2, so entry 299 is joined to entry 298.
    EXPECT_TRUE(before.endsWith(" : entry 298 entry 299\r\n"));
}

// Someone else's hand on the file (another copy logging into the same folder, the user
// emptying it): the next entry writes the whole log of this run again, nothing appended blindly.
TEST_F(LogTest, ALogChangedByOthersIsWrittenWholeAgain)
{
    Start(true);
    WriteLog(QStringLiteral("one"), true);
    // Overwrites the log behind the unit's back. The next entry must notice the change and rewrite
    // the file from LogLines, dropping the foreign text.
    WriteBytes(Path("Log.txt"), "another copy's log\r\n");
    WriteLog(QStringLiteral("two"), true);
    WriteLog(QStringLiteral("and more"), false);
    const QByteArray bytes = ReadBytes(Path("Log.txt"));
    EXPECT_EQ(bytes, "\xEF\xBB\xBF" + LogLines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    EXPECT_TRUE(bytes.endsWith(" : two and more\r\n"));
    EXPECT_FALSE(bytes.contains("another copy"));
}

// One case for LogEntryText: a name for the generated test, the input text and the expected logged
// text.
struct EntryRow {
    const char* name;
    QString text;
    QString logged;
};
class EntryTextTable : public ::testing::TestWithParam<EntryRow> {};
TEST_P(EntryTextTable, FoldsLineBreaksAndCutsLongTexts)
{
    EXPECT_EQ(LogEntryText(GetParam().text), GetParam().logged);
}
// Only CR LF pairs fold to a space; a lone CR or LF stays. Texts of up to 202 characters stay
// whole, while 203 becomes the first 200 plus three dots. Folding comes first: 100 x, CR LF and
// 101 y make 203 characters before folding and 202 after, so nothing is cut.
INSTANTIATE_TEST_SUITE_P(
    VhLog, EntryTextTable,
    ::testing::Values(
        EntryRow{"CR LF becomes a space", "a\r\nb\r\nc", "a b c"}, EntryRow{"lone LF stays", "a\nb", "a\nb"},
        EntryRow{"lone CR stays", "a\rb", "a\rb"}, EntryRow{"CR before CR LF", "a\r\r\nb", "a\r b"},
        EntryRow{"201 characters stay", QString(201, QLatin1Char('x')), QString(201, QLatin1Char('x'))},
        EntryRow{"202 characters stay", QString(202, QLatin1Char('x')), QString(202, QLatin1Char('x'))},
        EntryRow{"203 characters are cut", QString(203, QLatin1Char('x')),
                 QString(200, QLatin1Char('x')) + QStringLiteral("...")},
        EntryRow{"folding comes before the cut",
                 QString(100, QLatin1Char('x')) + QStringLiteral("\r\n") + QString(101, QLatin1Char('y')),
                 QString(100, QLatin1Char('x')) + QLatin1Char(' ') + QString(101, QLatin1Char('y'))}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so every other character of
        // the row name becomes an underscore.
        std::string n = info.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

// Only facts that are present give lines, and the version line always comes first. The OS line
// gets x64 or x32, the trimmed CPU brand is cut to 48 characters before the MHz in brackets, and
// the screen is written as width x height.
TEST(VhLogSummary, LeavesOutWhatCouldNotBeRead)
{
    TLogSummaryFacts facts;
    facts.version = QStringLiteral("2.3.4");
    facts.os = QStringLiteral("Debian GNU/Linux 12 (bookworm) (linux 6.1.0)");
    facts.is64Bit = true;
    facts.cpuBrand = QStringLiteral("  Intel(R) Xeon(R) CPU @ 2.20GHz with a much longer brand than fits  ");
    facts.cpuMhz = 2200;
    // This is one byte short of 8193 MB, yet the line shows 8192 MB, so whole megabytes are
    // rounded down.
    facts.ramBytes = 8LL * 1024 * 1048576 + 1048575;
    facts.screen = QSize(1920, 1080);
    EXPECT_EQ(SummaryLines(facts),
              QStringList({QStringLiteral("Version: 2.3.4"),
                           QStringLiteral("OS: Debian GNU/Linux 12 (bookworm) (linux 6.1.0) x64"),
                           QStringLiteral("CPU: Intel(R) Xeon(R) CPU @ 2.20GHz with a much longe (2200)"),
                           QStringLiteral("RAM: 8192 MB"), QStringLiteral("RES: 1920x1080")}));
    // With brand, RAM and screen gone, their lines vanish. The MHz, still 2200, gives no CPU line
    // without a brand.
    facts.is64Bit = false;
    facts.cpuBrand.clear();
    facts.ramBytes = 0;
    facts.screen = {};
    EXPECT_EQ(SummaryLines(facts),
              QStringList({QStringLiteral("Version: 2.3.4"),
                           QStringLiteral("OS: Debian GNU/Linux 12 (bookworm) (linux 6.1.0) x32")}));
    // Without an OS only the version line remains.
    facts.os.clear();
    EXPECT_EQ(SummaryLines(facts), QStringList({QStringLiteral("Version: 2.3.4")}));
}

// The brand comes from the model name field with its double space collapsed. The MHz comes from
// the first processor block, where 1799.501 rounds to 1800, not from the later 900.
TEST(VhLogSummary, ReadsProcessorAndMemoryFromKernelTexts)
{
    const QString cpuinfo = QStringLiteral("processor\t: 0\nvendor_id\t: GenuineIntel\n"
                                           "model name\t: Intel(R)  Core(TM) i5-8250U CPU @ 1.60GHz\n"
                                           "cpu MHz\t\t: 1799.501\n\nprocessor\t: 1\ncpu MHz\t\t: 900.000\n");
    EXPECT_EQ(CpuBrandFromCpuInfo(cpuinfo), QStringLiteral("Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"));
    EXPECT_EQ(CpuMhzFromCpuInfo(cpuinfo), 1800);
    // With no model name, a Processor field serves as the brand. Text without fields gives an
    // empty brand, and a non-numeric MHz gives 0.
    EXPECT_EQ(CpuBrandFromCpuInfo(QStringLiteral("Processor\t: ARMv7 Processor rev 4 (v7l)\n")),
              QStringLiteral("ARMv7 Processor rev 4 (v7l)"));
    EXPECT_EQ(CpuBrandFromCpuInfo(QStringLiteral("garbage without fields")), QString());
    EXPECT_EQ(CpuMhzFromCpuInfo(QStringLiteral("cpu MHz : fast\n")), 0);

    // MemTotal is given in kB and is turned into bytes by multiplying by 1024. A missing or
    // non-numeric value gives 0.
    EXPECT_EQ(MemTotalFromMemInfo(QStringLiteral("MemTotal:       16318412 kB\nMemFree: 1 kB\n")),
              16318412LL * 1024);
    EXPECT_EQ(MemTotalFromMemInfo(QStringLiteral("MemFree: 1 kB\n")), 0);
    EXPECT_EQ(MemTotalFromMemInfo(QStringLiteral("MemTotal: lots kB\n")), 0);
}

TEST(VhLogSummary, FlatpakSandboxIsTheStoreEdition)
{
    QTemporaryDir root;
    // InFlatpakSandbox takes a root folder and turns true once a .flatpak-info file exists there,
    // even an empty one.
    EXPECT_FALSE(InFlatpakSandbox(root.path()));
    QFile info(root.filePath(QStringLiteral(".flatpak-info")));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.close();
    EXPECT_TRUE(InFlatpakSandbox(root.path()));
}
} // namespace
