#pragma once
// Runs the real program from a fresh folder of its own, so it has its own "Data.ini" and never
// touches a user's copy.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// Copies the built program with its services module, Langs/ and Sounds/ into folder; returns the
// program's path.
QString CopyProgramInto(const QString& folder);

class TProgramRunner {
public:
    TProgramRunner();
    QString Folder() const { return dir_.path(); }
    QString ProgramPath() const;
    QString FilePath(const QString& name) const;

    // Set before a launch: a command the program is run through (setpriv, ...), and whether
    // its standard error is kept for StandardError().
    void SetWrapper(const QStringList& command) { wrapper_ = command; }
    void KeepStandardError(bool keep) { keepStderr_ = keep; }
    // The program's standard error goes into a pipe that nobody reads any more (a closed
    // terminal): every write to it fails, and SIGPIPE has its default action, which ends a
    // process that does not ignore it.
    void CloseStandardErrorReader(bool close) { closedStderr_ = close; }
    // What the program wrote to its standard error so far (with KeepStandardError).
    QString StandardError();
    // Waits until the standard error holds text, at most timeoutMs.
    bool WaitForStandardError(const QString& text, int timeoutMs = 10000);
    // The runtime folder and the program folder tree given to another user (for setpriv).
    void GiveFoldersTo(const char* user, const char* group);

    // Starts the program with arguments and waits until its window is up.
    void Start(const QStringList& arguments = {});
    // Starts the program and returns at once.
    void Launch(const QStringList& arguments = {});
    // Runs the program to its end (for launches that end by themselves); returns the exit code.
    int RunToEnd(const QStringList& arguments, int timeoutMs = 10000);
    // Sends a signal and waits; returns the exit code, or -1 when it did not end in time.
    int SignalAndWait(int signal, int timeoutMs = 5000);
    void Kill();
    QProcess& Process() { return *process_; }
    qint64 Pid() const { return process_ ? process_->processId() : 0; }
    // Sets a variable of the program's environment for the launches that follow.
    void SetEnvironment(const QString& name, const QString& value) { extraEnvironment_.insert(name, value); }

private:
    QProcessEnvironment Environment() const;
    QTemporaryDir dir_;
    QTemporaryDir runtime_;
    QProcessEnvironment extraEnvironment_;
    std::unique_ptr<QProcess> process_;
    QStringList wrapper_;
    bool keepStderr_ = false;
    bool closedStderr_ = false;
    QString stderr_;
};
