#pragma once
// Runs the real program from a fresh folder of its own, so it has its own "Data.ini" and never
// touches a user's copy.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class TProgramRunner {
public:
    TProgramRunner();
    QString Folder() const { return dir_.path(); }
    QString ProgramPath() const;
    QString FilePath(const QString& name) const;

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
    // An environment variable for the launches from now on (a display, say), over the defaults.
    void SetEnvironment(const QString& name, const QString& value) { extraEnvironment_.insert(name, value); }

private:
    QProcessEnvironment Environment() const;
    QTemporaryDir dir_;
    QTemporaryDir runtime_;
    std::unique_ptr<QProcess> process_;
    QProcessEnvironment extraEnvironment_;
};
