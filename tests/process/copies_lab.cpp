/*
 * Runs real copies of the program from folders "a" and "b" under one temporary root and watches
 * them through the same copy channel they use. The constructor copies the program into both
 * folders and makes the runtime folders before it opens that channel. Launches get an environment
 * that points HOME and the XDG folders into the root. The wait helpers poll the channel or a file
 * every 20 ms until their condition holds or the time runs out. The lab owns every process it
 * starts and kills any still running when it is destroyed.
 */
#include "copies_lab.h"

#include "support/program_runner.h"

#include "settings/app_ini.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>

namespace {
// The one pause between polls; every wait loop checks its own timeout before pausing.
void PollPause()
{
    QThread::msleep(20);
}
} // namespace

TCopiesLab::TCopiesLab()
{
    for (char folder : {'a', 'b'})
        CopyProgramInto(QFileInfo(ProgramPath(folder)).path());
    QDir().mkpath(root_.filePath(QStringLiteral("runtime")));
    // Owner-only access, the mode the XDG base directory rules ask of the folder given to copies
    // as XDG_RUNTIME_DIR.
    QFile::setPermissions(root_.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(RuntimeFolder());
    // Opened only once the folder exists, on the folder the copies share, so the lab lists the
    // same peers they do.
    channel_ = NewLocalCopyChannel(RuntimeFolder());
}

TCopiesLab::~TCopiesLab()
{
    for (auto& p : processes_) {
        // Kills only processes still running, and waits at most 5 s for each.
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
}

QString TCopiesLab::ProgramPath(char folder) const
{
    return FilePath(folder, QStringLiteral("tickwell"));
}

QString TCopiesLab::FilePath(char folder, const QString& name) const
{
    return root_.filePath(QString(QLatin1Char(folder)) + QLatin1Char('/') + name);
}

void TCopiesLab::Seed(char folder, const QList<std::pair<QString, QVariant>>& values)
{
    TAppIni ini;
    ini.SetFileName(FilePath(folder, QStringLiteral("Data.ini")));
    for (const auto& [name, value] : values) {
        // Bools are written as bools and every other value goes through toInt, so the string "12"
        // is stored as 12.
        if (value.typeId() == QMetaType::Bool)
            ini.WriteBool(name, value.toBool());
        else
            ini.WriteInteger(name, value.toInt());
    }
}

QProcessEnvironment TCopiesLab::Environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The Xvfb round sets TICKWELL_TEST_QPA=xcb with its DISPLAY.
    const QString platform = qEnvironmentVariable("TICKWELL_TEST_QPA", QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root_.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigHome());
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), root_.filePath(QStringLiteral("sysconfig")));
    env.insert(QStringLiteral("HOME"), root_.path());
    return env;
}

QProcess& TCopiesLab::Launch(char folder, const QStringList& arguments)
{
    return LaunchWith(folder, arguments, {});
}

QProcess& TCopiesLab::LaunchWith(char folder, const QStringList& arguments, const QStringList& wrapper,
                                 const QList<std::pair<QString, QString>>& environment)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = Environment();
    for (const auto& [name, value] : environment) {
        // An empty value unsets the variable, so {"DISPLAY", ""} leaves no DISPLAY at all.
        if (value.isEmpty())
            env.remove(name);
        else
            env.insert(name, value);
    }
    p->setProcessEnvironment(env);
    // FilePath with an empty name gives the folder itself, for example <root>/a/.
    p->setWorkingDirectory(FilePath(folder, {}));
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (wrapper.isEmpty())
        p->start(ProgramPath(folder), arguments);
    else
        p->start(wrapper.first(), wrapper.mid(1) + QStringList{ProgramPath(folder)} + arguments);
    p->waitForStarted(5000);
    // The vector holds pointers, so growing it moves no QProcess, and references returned earlier
    // stay valid.
    processes_.push_back(std::move(p));
    return *processes_.back();
}

int TCopiesLab::RunToEnd(char folder, const QStringList& arguments, int timeoutMs)
{
    return WaitForEnd(Launch(folder, arguments), timeoutMs);
}

QList<TCopyWindow> TCopiesLab::WaitForCopies(int count, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    QList<TCopyWindow> copies;
    for (;;) {
        copies = channel_->ListPeers();
        // A copy answers from its settings step on, before its window shows and lands.
        const bool shown =
            std::all_of(copies.cbegin(), copies.cend(), [](const TCopyWindow& w) { return w.Visible; });
        // On timeout it returns the last list, so the caller's size check shows how many answered.
        if ((copies.size() == count && shown) || t.elapsed() > timeoutMs)
            return copies;
        PollPause();
    }
}

TCopyWindow TCopiesLab::CopyOf(const QProcess& process)
{
    // Matches by pid, so it works under a wrapper only when the wrapper execs the program. It
    // returns an empty copy when none answers.
    for (const TCopyWindow& w : channel_->ListPeers())
        if (w.Pid == process.processId())
            return w;
    return {};
}

TCopyWindow TCopiesLab::WaitForCaption(const QProcess& process, const QRegularExpression& caption,
                                       int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        const TCopyWindow w = CopyOf(process);
        if (caption.match(w.Caption).hasMatch())
            return w;
        if (t.elapsed() > timeoutMs)
            return {};
        PollPause();
    }
}

QString TCopiesLab::SocketOf(const QProcess& process)
{
    const TCopyWindow w = CopyOf(process);
    return w.Name.isEmpty() ? QString() : RuntimeFolder() + QLatin1Char('/') + w.Name;
}

bool TCopiesLab::Post(const QProcess& process, int number, quint32 wParam, quint32 lParam)
{
    const TCopyWindow w = CopyOf(process);
    return !w.Name.isEmpty() && channel_->Post(w.Name, number, wParam, lParam);
}

int TCopiesLab::WaitForEnd(QProcess& process, int timeoutMs)
{
    // A process that already ended is not waited on. A timeout or a crash gives -1.
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(timeoutMs))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool TCopiesLab::WaitForFileText(const QString& path, const QString& text, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        // Reopened on each round, so text that another process wrote since the last read is seen.
        // A missing or unreadable file counts as not yet.
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && QString::fromUtf8(f.readAll()).contains(text))
            return true;
        if (t.elapsed() > timeoutMs)
            return false;
        PollPause();
    }
}

QString SavedValue(const QString& dataIni, const QString& name)
{
    TAppIni ini;
    ini.SetFileName(dataIni);
    // With "<missing>" as the default, tests can tell an absent key from a stored value.
    return ini.ReadString(name, QStringLiteral("<missing>"));
}
