/*
 * Copies the built program with its services module and data folders into a temporary folder and
 * runs it there under QProcess. Its environment points HOME, the config folder and the runtime
 * folder into this runner's own temporary folders. Start waits until the program reports a visible
 * window over the copies channel in that runtime folder, while Launch and RunToEnd do not.
 * Standard error is gathered on demand from the live process, and a child-side hook can point it
 * at a pipe with no reader. The QProcess is replaced on each launch, and SignalAndWait and Kill
 * end it.
 */
#include "support/program_runner.h"

#include "platform/copy_channel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// Copies files and subfolders recursively. A missing source copies nothing, and QFile::copy does
// not write over a file already at the destination.
void CopyTree(const QString& from, const QString& to)
{
    QDir source(from);
    if (!source.exists())
        return;
    QDir().mkpath(to);
    for (const QFileInfo& fi : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (fi.isDir())
            CopyTree(fi.filePath(), to + QLatin1Char('/') + fi.fileName());
        else
            QFile::copy(fi.filePath(), to + QLatin1Char('/') + fi.fileName());
    }
}
} // namespace

QString CopyProgramInto(const QString& folder)
{
    const QFileInfo binary(QStringLiteral(TICKWELL_BINARY));
    const QString program = folder + QStringLiteral("/tickwell");
    QDir().mkpath(folder);
    QFile::copy(binary.filePath(), program);
    // The copy gets owner read, write and execute only, so it can run from the new folder whatever
    // mode the copy left.
    QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString module = QStringLiteral(TICKWELL_SERVICES_MODULE);
    QFile::copy(module, folder + QLatin1Char('/') + QFileInfo(module).fileName());
    // Langs and Sounds are taken from the folder the built binary sits in.
    for (const char* data : {"Langs", "Sounds"})
        CopyTree(binary.absolutePath() + QLatin1Char('/') + QLatin1String(data),
                 folder + QLatin1Char('/') + QLatin1String(data));
    return program;
}

TProgramRunner::TProgramRunner()
{
    // Each runner holds its own copy; the path returned equals ProgramPath().
    CopyProgramInto(dir_.path());
}

QString TProgramRunner::ProgramPath() const
{
    return FilePath(QStringLiteral("tickwell"));
}

QString TProgramRunner::FilePath(const QString& name) const
{
    return dir_.filePath(name);
}

QProcessEnvironment TProgramRunner::Environment() const
{
    // The offscreen platform and the runtime, config and home folders all point into the runner's
    // temporary folders, so what the program looks up there stays inside the test.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("HOME"), dir_.path());
    // Applied last, so values given to SetEnvironment override the ones above.
    for (const QString& name : extraEnvironment_.keys())
        env.insert(name, extraEnvironment_.value(name));
    return env;
}

void TProgramRunner::Launch(const QStringList& arguments)
{
    process_ = std::make_unique<QProcess>();
    process_->setProcessEnvironment(Environment());
    process_->setWorkingDirectory(dir_.path());
    // Without KeepStandardError the child's stderr goes straight to the test's own stderr, and
    // readAllStandardError gets nothing.
    process_->setProcessChannelMode(keepStderr_ ? QProcess::SeparateChannels
                                                : QProcess::ForwardedErrorChannel);
    // Text kept from an earlier launch is dropped.
    stderr_.clear();
    int brokenPipe[2] = {-1, -1};
    // The read end is closed at once, so the pipe has no reader. If pipe() fails, the child keeps
    // the stderr mode set above.
    if (closedStderr_ && ::pipe(brokenPipe) == 0) {
        ::close(brokenPipe[0]);
        const int writeEnd = brokenPipe[1];
        // Runs in the child between fork and exec. Stderr becomes the write end, and SIGPIPE is
        // reset to its default, so the first write ends the process unless it ignores the signal
        // itself.
        process_->setChildProcessModifier([writeEnd] {
            ::dup2(writeEnd, STDERR_FILENO);
            ::signal(SIGPIPE, SIG_DFL);
        });
    }
    // The parent's copy of the write end is closed when Launch returns, after start has forked, so
    // only the child holds it.
    const auto closeWriteEnd = qScopeGuard([&] {
        if (brokenPipe[1] >= 0)
            ::close(brokenPipe[1]);
    });
    // With a wrapper, its first word is the command and the program path follows the wrapper's
    // other words: {setpriv, --reuid=u} runs setpriv --reuid=u <program> <arguments>.
    if (wrapper_.isEmpty())
        process_->start(ProgramPath(), arguments);
    else
        process_->start(wrapper_.first(), wrapper_.mid(1) + QStringList{ProgramPath()} + arguments);
}

QString TProgramRunner::StandardError()
{
    // Appends, since readAllStandardError returns only what is new since the last read.
    if (process_ && keepStderr_)
        stderr_ += QString::fromLocal8Bit(process_->readAllStandardError());
    return stderr_;
}

bool TProgramRunner::WaitForStandardError(const QString& text, int timeoutMs)
{
    // Needs a launched process. It reads in 50 ms waits, and after the deadline or once the
    // process has ended, one last read catches text written just before exit.
    QDeadlineTimer deadline(timeoutMs);
    while (!StandardError().contains(text)) {
        if (deadline.hasExpired() || process_->state() == QProcess::NotRunning)
            return StandardError().contains(text);
        process_->waitForReadyRead(50);
    }
    return true;
}

void TProgramRunner::GiveFoldersTo(const char* user, const char* group)
{
    // The owner is passed to chown -R as user:group for both folders.
    const QString owner = QLatin1String(user) + QLatin1Char(':') + QLatin1String(group);
    for (const QString& folder : {dir_.path(), runtime_.path()})
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), owner, folder});
}

void TProgramRunner::Start(const QStringList& arguments)
{
    // A program run as another user does not answer this one's channel: such a test launches
    // it and waits on what it prints.
    ASSERT_TRUE(wrapper_.isEmpty()) << "Start waits on the copies channel; use Launch";
    Launch(arguments);
    // A failed start ends this check here, because ASSERT in a void function returns.
    ASSERT_TRUE(process_->waitForStarted(5000));
    // The program answers on its copies channel from its settings step on and reports its window
    // shown just before the loop runs.
    auto channel = NewLocalCopyChannel(runtime_.filePath(QStringLiteral("tickwell")));
    QDeadlineTimer deadline(15000);
    auto shown = [&] {
        const QList<TCopyWindow> copies = channel->ListPeers();
        return std::any_of(copies.cbegin(), copies.cend(), [](const TCopyWindow& w) { return w.Visible; });
    };
    // Polls every 20 ms for up to 15 s and stops early if the process ends. Only a process that is
    // no longer running fails the check below; a window never shown in time does not.
    while (!shown() && !deadline.hasExpired() && process_->state() == QProcess::Running)
        QThread::msleep(20);
    ASSERT_EQ(process_->state(), QProcess::Running);
}

int TProgramRunner::RunToEnd(const QStringList& arguments, int timeoutMs)
{
    process_ = std::make_unique<QProcess>();
    process_->setProcessEnvironment(Environment());
    process_->setWorkingDirectory(dir_.path());
    process_->start(ProgramPath(), arguments);
    // On timeout the process is killed and reaped, and -1 is returned.
    if (!process_->waitForFinished(timeoutMs)) {
        process_->kill();
        process_->waitForFinished();
        return -1;
    }
    // A process ended by a signal (CrashExit) also gives -1, so -1 does not tell a timeout from a
    // crash.
    return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
}

int TProgramRunner::SignalAndWait(int signal, int timeoutMs)
{
    ::kill(static_cast<pid_t>(process_->processId()), signal);
    if (!process_->waitForFinished(timeoutMs)) {
        Kill();
        return -1;
    }
    // A program that handles the signal and exits normally gives its own code; one killed by the
    // signal gives -1.
    return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
}

void TProgramRunner::Kill()
{
    // Does nothing with no process or one already ended. The wait reaps the killed process.
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished();
    }
}
