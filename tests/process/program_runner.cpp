/*
 * Runs a private copy of the program for process tests: the constructor copies the binary and its
 * Langs and Sounds folders into a temporary folder, and every launch starts that copy there. Each
 * launch gets an environment whose home, config and runtime folders point into temporary folders,
 * with the offscreen platform unless SetEnvironment overrides it. Start and Launch leave the
 * process running for SignalAndWait or Kill, while RunToEnd waits for its end. Each launch
 * replaces the previous QProcess.
 */
#include "program_runner.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {
// Copies folders recursively and returns at once when the source is missing.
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

TProgramRunner::TProgramRunner()
{
    const QFileInfo binary(QStringLiteral(TICKWELL_BINARY));
    QFile::copy(binary.filePath(), ProgramPath());
    // Only the owner may read, write and run the copy, and running it needs the execute right.
    QFile(ProgramPath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char* data : {"Langs", "Sounds"})
        CopyTree(binary.absolutePath() + QLatin1Char('/') + QLatin1String(data),
                 FilePath(QLatin1String(data)));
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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("HOME"), dir_.path());
    // Inserted last, so extra variables replace the defaults set above, for example xcb over
    // offscreen.
    env.insert(extraEnvironment_);
    return env;
}

void TProgramRunner::Launch(const QStringList& arguments)
{
    process_ = std::make_unique<QProcess>();
    process_->setProcessEnvironment(Environment());
    process_->setWorkingDirectory(dir_.path());
    // The program's error output shows in the test's output.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(ProgramPath(), arguments);
}

void TProgramRunner::Start(const QStringList& arguments)
{
    Launch(arguments);
    // On failure ASSERT_TRUE leaves this function.
    ASSERT_TRUE(process_->waitForStarted(5000));
    // The window is up once the loop runs; there is no cheaper signal from outside.
    QThread::msleep(700);
    ASSERT_EQ(process_->state(), QProcess::Running);
}

int TProgramRunner::RunToEnd(const QStringList& arguments, int timeoutMs)
{
    process_ = std::make_unique<QProcess>();
    process_->setProcessEnvironment(Environment());
    process_->setWorkingDirectory(dir_.path());
    process_->start(ProgramPath(), arguments);
    // On timeout the process is killed and reaped before -1 is returned.
    if (!process_->waitForFinished(timeoutMs)) {
        process_->kill();
        process_->waitForFinished();
        return -1;
    }
    // A crash also gives -1.
    return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
}

// Expects a process from an earlier Start or Launch.
int TProgramRunner::SignalAndWait(int signal, int timeoutMs)
{
    ::kill(static_cast<pid_t>(process_->processId()), signal);
    if (!process_->waitForFinished(timeoutMs)) {
        Kill();
        return -1;
    }
    return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
}

void TProgramRunner::Kill()
{
    // With no process, or one already ended, nothing happens.
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished();
    }
}
