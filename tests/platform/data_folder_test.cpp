// A state left beside the program in a folder that cannot be written: carried into the data
// folder and back again, on the real file system.
#include "platform/data_folder.h"
#include "support/temp_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// What the two folders hold before: "Data.ini" (empty: none), whose state the mark says the
// data folder's came from, and which "Data.ini" is older.
struct TCarryCase {
    const char* name;
    // For both states an empty string means that Data.ini is not written at all.
    const char* besideState;
    const char* fallbackState;
    // Whether the mark file in the data folder names this program folder as the source of its
    // state.
    bool markedFromProgram;
    // Sets the two files' modification times 60 seconds apart; which of them is newer follows from
    // it.
    bool fallbackOlder;
    TLeftBehind carry;         // CarryLeftBehindState's answer
    const char* fallbackAfter; // what the data folder's "Data.ini" holds then
    bool returns;              // whether ReturnCarriedState brings the data folder's back
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const TCarryCase& c, std::ostream* os)
{
    *os << c.name;
}

// Stamps a file's modification time; a failed ASSERT ends only this helper, not the calling test.
void SetModified(const QString& path, const QDateTime& when)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

class Carry : public ::testing::TestWithParam<TCarryCase> {
protected:
    QTemporaryDir dir;
    // Declared after dir, so it is built from the temporary folder already made; the trailing
    // slash lets file names be appended directly.
    QString program = dir.filePath(QStringLiteral("program/"));
    QString fallback = dir.filePath(QStringLiteral("config/tickwell/"));
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(program));
        ASSERT_TRUE(QDir().mkpath(fallback));
        const TCarryCase& c = GetParam();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        if (*c.besideState) {
            WriteBytes(program + QStringLiteral("Data.ini"), c.besideState);
            // A journal beside the state, whose copy in the data folder shows that it was carried
            // along with Data.ini.
            WriteBytes(program + QStringLiteral("Data.ini.journal"),
                       QByteArray("journal of ") + c.besideState);
            // With fallbackOlder the file beside the program gets now and the data folder's now
            // minus 60 s; otherwise the other way round.
            SetModified(program + QStringLiteral("Data.ini"), now.addSecs(c.fallbackOlder ? 0 : -60));
        }
        if (*c.fallbackState) {
            WriteBytes(fallback + QStringLiteral("Data.ini"), c.fallbackState);
            SetModified(fallback + QStringLiteral("Data.ini"), now.addSecs(c.fallbackOlder ? -60 : 0));
        }
        // The mark holds the program folder's path in UTF-8, which is what a carry writes and what
        // the first test reads back.
        if (c.markedFromProgram)
            WriteBytes(fallback + QLatin1String(CarriedStateMark), program.toUtf8());
    }
};
} // namespace

TEST_P(Carry, TakesTheNewerStateOfItsOwnAndNeverAnothers)
{
    const TCarryCase& c = GetParam();
    // Each case is checked on the answer, on what the data folder then holds and, after a carry,
    // on the journal and mark that came with it.
    EXPECT_EQ(CarryLeftBehindState(program, fallback), c.carry);
    EXPECT_EQ(ReadBytes(fallback + QStringLiteral("Data.ini")), QByteArray(c.fallbackAfter));
    if (c.carry == TLeftBehind::Carried) {
        EXPECT_EQ(ReadBytes(fallback + QStringLiteral("Data.ini.journal")),
                  QByteArray("journal of ") + c.besideState);
        EXPECT_EQ(ReadBytes(fallback + QLatin1String(CarriedStateMark)), program.toUtf8());
    }
    EXPECT_EQ(ReadBytes(program + QStringLiteral("Data.ini")), QByteArray(c.besideState))
        << "the state beside the program is only read";
}

TEST_P(Carry, ComesBackOnlyWhenTheDataFoldersStateIsNewerAndFromThere)
{
    const TCarryCase& c = GetParam();
    const QByteArray fallbackBefore = ReadBytes(fallback + QStringLiteral("Data.ini"));
    // Runs on the folders as SetUp left them, with no carry first; the data folder's Data.ini must
    // come out unchanged either way.
    EXPECT_EQ(ReturnCarriedState(program, fallback), c.returns);
    EXPECT_EQ(ReadBytes(program + QStringLiteral("Data.ini")),
              c.returns ? fallbackBefore : QByteArray(c.besideState));
    EXPECT_EQ(ReadBytes(fallback + QStringLiteral("Data.ini")), fallbackBefore);
}

// Traced: ours_and_newer_there has the mark and a newer data folder state, so nothing is carried
// and that state goes back; ours_and_older_there has the mark but an older state, so the program's
// state is carried over it; another_state_there lacks the mark, so the other state is kept even
// though it is older.
INSTANTIATE_TEST_SUITE_P(Folders, Carry,
                         ::testing::Values(TCarryCase{"into_an_empty_data_folder", "beside", "", false, false,
                                                      TLeftBehind::Carried, "beside", false},
                                           TCarryCase{"nothing_beside", "", "own", false, false,
                                                      TLeftBehind::None, "own", false},
                                           TCarryCase{"another_state_there", "beside", "other", false, true,
                                                      TLeftBehind::OtherKept, "other", false},
                                           TCarryCase{"ours_and_newer_there", "beside", "carried", true,
                                                      false, TLeftBehind::None, "carried", true},
                                           TCarryCase{"ours_and_older_there", "beside", "carried", true, true,
                                                      TLeftBehind::Carried, "beside", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CarryFolder, ThatCannotBeWrittenLeavesTheStateWhereItIs)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("program/"));
    ASSERT_TRUE(QDir().mkpath(program));
    WriteBytes(program + QStringLiteral("Data.ini"), "beside");
    // A file where the folder should be: no user, root included, can write below it.
    WriteBytes(dir.filePath(QStringLiteral("config")), "a file");
    // No data folder can be made below a regular file, so the answer is ReadOnly and the program's
    // file stays as it was.
    EXPECT_EQ(CarryLeftBehindState(program, dir.filePath(QStringLiteral("config/"))), TLeftBehind::ReadOnly);
    EXPECT_EQ(ReadBytes(program + QStringLiteral("Data.ini")), "beside");
}
