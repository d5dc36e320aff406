#pragma once
// Real copies of the program in two folders ("a" and "b", each with its own "Data.ini") that
// share one runtime folder of their own, so they meet each other and nothing else. The lab
// watches them through the same channel the copies use.
#include "platform/copy_channel.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include <vector>

class TCopiesLab {
public:
    TCopiesLab();
    ~TCopiesLab();

    QString ProgramPath(char folder) const;
    QString FilePath(char folder, const QString& name) const;
    QString ConfigHome() const { return root_.filePath(QStringLiteral("config")); }
    QString RuntimeFolder() const { return root_.filePath(QStringLiteral("runtime/tickwell")); }

    // Writes [Main] values into a folder's "Data.ini" before any copy starts there.
    void Seed(char folder, const QList<std::pair<QString, QVariant>>& values);
    QProcess& Launch(char folder, const QStringList& arguments = {});
    // Launches through a command (prlimit ...) that execs the program, so the process is the
    // program's; `environment` changes the copy's own (an empty value removes the variable).
    QProcess& LaunchWith(char folder, const QStringList& arguments, const QStringList& wrapper,
                         const QList<std::pair<QString, QString>>& environment = {});
    // Runs a launch that ends by itself; its exit code, or -1 when it did not end in time.
    int RunToEnd(char folder, const QStringList& arguments, int timeoutMs = 15000);

    // The copies that answer, once `count` of them do with their windows shown, else what
    // answered last. Polls; never sleeps a fixed time.
    QList<TCopyWindow> WaitForCopies(int count, int timeoutMs = 20000);
    // The copy of that process once its caption matches, else a copy with an empty caption.
    TCopyWindow WaitForCaption(const QProcess& process, const QRegularExpression& caption,
                               int timeoutMs = 10000);
    // The copy of that process as it answers now (empty Name when it does not).
    TCopyWindow CopyOf(const QProcess& process);
    bool Post(const QProcess& process, int number, quint32 wParam, quint32 lParam);
    // Waits for a process to end; its exit code, or -1 when it did not end cleanly in time.
    static int WaitForEnd(QProcess& process, int timeoutMs = 10000);
    // Until the file holds `text`.
    static bool WaitForFileText(const QString& path, const QString& text, int timeoutMs = 10000);

    ICopyChannel& Channel() { return *channel_; }
    // The socket path of a copy that answers.
    QString SocketOf(const QProcess& process);
    QString Root() const { return root_.path(); }

private:
    QProcessEnvironment Environment() const;
    QTemporaryDir root_;
    std::unique_ptr<ICopyChannel> channel_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

// Reads one saved value of a folder's "Data.ini" as a copy would.
QString SavedValue(const QString& dataIni, const QString& name);
