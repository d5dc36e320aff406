// Failures of the real file store as the user reads them, in the language chosen from the real
// files: what failed from the language file, the system's own reason as the system words it.
#include "main/user_message.h"
#include "platform/file_store.h"
#include "shared/vh_languages.h"
#include "support/printers.h"
#include "support/temp_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// One way to make the real file store fail, with the German message and reason the user should
// read for it.
struct TFailureCase {
    const char* name;
    // Makes the file store fail on something in folder; the path it names.
    std::function<QString(const QString& folder)> fail;
    const char* message; // "%1": the path
    // The reason on its own, as UserReason gives it.
    const char* reason;
};
void PrintTo(const TFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

// Loads German from the real language folder, so each message is checked as the user would read
// it.
class FileFailureInGerman : public ::testing::TestWithParam<TFailureCase> {
protected:
    TVhLang lang;
    QTemporaryDir dir;
    void SetUp() override
    {
        SetLangsFolder(QStringLiteral(TICKWELL_LANGS_DIR));
        ASSERT_TRUE(lang.LoadLanguage(QStringLiteral("de")));
        // VhLang is the global the message functions read. TearDown clears it and the folder so
        // later tests do not speak German.
        VhLang = &lang;
    }
    void TearDown() override
    {
        VhLang = nullptr;
        SetLangsFolder({});
    }
};
} // namespace

TEST_P(FileFailureInGerman, SaysWhatFailedAndWhy)
{
    const TFailureCase& c = GetParam();
    QString path;
    try {
        path = c.fail(dir.path());
        // Reached only if fail returns without throwing.
        FAIL() << "the file store did not fail";
    } catch (const EFileError& e) {
        // The path comes from the error itself. The check below then shows the store names a file
        // inside the temporary folder.
        path = e.Failure().Path;
        // The message begins with a blank, and the path fills its "%1".
        EXPECT_EQ(UserMessage(e), u' ' + QString::fromUtf8(c.message).arg(path));
        EXPECT_EQ(UserReason(e), QString::fromUtf8(c.reason));
    }
    // Reached only through the catch, because FAIL returns from the test body.
    EXPECT_TRUE(path.startsWith(dir.path())) << path.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Store, FileFailureInGerman,
    ::testing::Values(
        TFailureCase{
            "lock_held_by_another",
            [](const QString& folder) {
                const QString lock = folder + QStringLiteral("/Data.ini.lock");
                TFileLock held(lock, 0);
                // The failure is expected from this second lock while held still holds the file.
                // The return is only reached if it does not throw.
                TFileLock second(lock, 0); // its own open file: flock makes it wait
                return lock;
            },
            "„%1“ kann nicht gespeichert werden: Ein anderes Programm hält die Datei gesperrt. Die Werte "
            "bleiben erhalten und werden gespeichert, sobald es sie freigibt.",
            "ein anderes Programm hält sie gesperrt"},
        TFailureCase{"pipe_in_the_files_place",
                     [](const QString& folder) {
                         const QString pipe = folder + QStringLiteral("/Data.ini");
                         ::mkfifo(QFile::encodeName(pipe).constData(), 0644);
                         QByteArray bytes;
                         ReadWholeFile(pipe, bytes);
                         return pipe;
                     },
                     "Die Datei „%1“ kann nicht gelesen werden: es ist keine normale Datei",
                     "es ist keine normale Datei"},
        TFailureCase{"larger_than_allowed",
                     [](const QString& folder) {
                         const QString big = folder + QStringLiteral("/Data.ini");
                         WriteBytes(big, QByteArray(2 * 1024 * 1024, 'x'));
                         QByteArray bytes;
                         // A 2 MiB file read with a 1 MiB limit. The reason rounds that limit to
                         // "1 MB".
                         ReadWholeFile(big, bytes, 1024 * 1024);
                         return big;
                     },
                     "Die Datei „%1“ kann nicht gelesen werden: sie ist größer als 1 MB",
                     "sie ist größer als 1 MB"},
        TFailureCase{"folder_in_the_files_place",
                     [](const QString& folder) {
                         const QString inner = folder + QStringLiteral("/Data.ini");
                         QDir().mkpath(inner);
                         // A folder where the file should be makes the atomic write fail. The
                         // reason is the system's own untranslated text.
                         WriteFileAtomically(inner, "x");
                         return inner;
                     },
                     "Die Datei „%1“ kann nicht geschrieben werden: Is a directory", "Is a directory"}),
    [](const auto& info) { return std::string(info.param.name); });
