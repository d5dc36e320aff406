#pragma once
// The settings store: named values in the section "Main" of "Data.ini". Every read takes a
// default. Reads come from memory; a write merges this process's changes into the file as it
// is on disk, under a lock, and replaces the file atomically (TIniDocument holds the text,
// platform/file_store does the file work). Value types and their text forms live here.
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

// A window's place as stored: the frame's position with the client's size (the frame is not
// known before a window is shown, so the size that comes back must be the one resize()
// takes), of the restored rectangle when the window is maximised.
struct TWindowPlacement {
    QRect Rect;
    bool Maximized = false;
    // False where the window system keeps a window's position to itself (Wayland): the
    // stored position is then left as it is, never overwritten with 0,0.
    bool PositionKnown = true;
};

class EFileError;

class TAppIni {
public:
    TAppIni();
    ~TAppIni();
    TAppIni(const TAppIni&) = delete;
    TAppIni& operator=(const TAppIni&) = delete;

    // Loads the file (a file in an 8-bit code page or UTF-16 is rewritten as UTF-8 at once).
    // Empty: values are kept in memory only.
    void SetFileName(const QString& fileName);
    QString FileName() const;
    // Why the file named last could not be read (a folder or a pipe in its place, no right to
    // read it), beginning with a blank; empty when it was read or did not exist. The store then
    // starts empty, and writes fail for as long as the cause lasts.
    QString LoadError() const;
    // The same as the error raised, for a caller that words it for the user; null when read.
    const EFileError* LoadFailure() const;

    // How long a write waits for another process's lock before it throws ELockBusy; the
    // changes then stay pending and go out with the next write that gets the lock.
    static constexpr int DefaultLockWaitMs = 2000;
    void SetLockWait(int ms);
    int LockWait() const;
    bool HasPendingChanges() const;
    // While set, a write that finds the lock busy does not fail: its changes stay pending,
    // onBusy is told (its owner writes them later, WritePending), and the caller goes on. Writes
    // inside a TAppIniStrictWrites scope fail as usual. Empty: every busy lock fails the write.
    void SetBusyWritesDeferred(std::function<void()> onBusy);
    // Writes the pending changes now (nothing when there are none); fails as any write does.
    void WritePending();

    // From here on every write is handed to a thread of the store's own, so its caller never
    // waits for the disk or for another program's lock: a busy lock is tried again every
    // BusyRetryMs and reported once it stayed busy BusyPatienceMs; failures reach
    // HandleBackgroundError on the thread that started the writer (through its event loop).
    // Reads see every write at once. Writes go out in the order made, each group whole.
    static constexpr int BusyRetryMs = 250;
    static constexpr int BusyPatienceMs = 2000;
    void StartBackgroundWrites();
    // Ends the writer after the write it is doing; what it could not write yet stays pending,
    // so the next write (synchronous again, under the lock wait) takes it along, in order.
    void StopBackgroundWrites();
    bool BackgroundWrites() const;
    // Waits at most timeoutMs until everything written so far reached the file (or failed for
    // good), then hands the writer's results on at once; true when it all reached the file.
    bool WaitForWrites(int timeoutMs);
    // For the group being written (between BeginUpdate and EndUpdate): beforeWrite runs on the
    // writing thread before the file is replaced, each time it is tried; written runs on the
    // caller's thread once the file holds the group. Outside a group they go with the next write.
    void OnGroupWritten(std::function<void()> beforeWrite, std::function<void()> written);

    bool ValueExists(const QString& name) const;
    // Removes the name from memory; the file loses it with the next write.
    bool DeleteValue(const QString& name);
    // How many values are stored; a count read from the file never needs more items.
    int ValueCount() const;

    bool ReadBool(const QString& name, bool defaultValue) const;
    int ReadInteger(const QString& name, int defaultValue) const;
    double ReadFloat(const QString& name, double defaultValue) const;
    QString ReadString(const QString& name, const QString& defaultValue) const;
    // The text as stored; none when the name is not.
    std::optional<QString> ReadText(const QString& name) const;
    // The texts of prefix + "0" … prefix + (count - 1), handed to f in order (none where a name
    // is not stored); a long list read at once, without a lookup and a copy for each. f runs
    // under the store's read lock and must not call the store.
    void ReadIndexedTexts(
        const QString& prefix, int count,
        const std::function<void(int index, QStringView name, std::optional<QStringView> text)>& f) const;
    // Each write reaches the file before it returns (unless inside BeginUpdate/EndUpdate);
    // a failure throws EFileError, and the value stays pending for the next write.
    void WriteBool(const QString& name, bool value);
    void WriteInteger(const QString& name, int value);
    void WriteFloat(const QString& name, double value);
    void WriteString(const QString& name, const QString& value);
    // prefix + (first + i) = values[i], as WriteFloat would write each: one change for a long
    // list, whose texts the writing thread makes. Reads see every value at once.
    void WriteFloatRange(const QString& prefix, int first, QList<double> values);

    void ReadList(const QString& prefix, QStringList& list) const;
    void WriteList(const QString& prefix, const QStringList& list);

    // The values name + "Top", "Left", "Height", "Width" and "State", written as one group; an
    // error goes to HandleBackgroundError. The window side is shared/window_placement.h.
    void WriteWindowPlacement(const QString& name, const TWindowPlacement& placement);
    // What is stored, each missing value taken from `current`; whatever the file says, the
    // rectangle lands on one of the work areas.
    TWindowPlacement ReadWindowPlacement(const QString& name, const TWindowPlacement& current,
                                         const QList<QRect>& workAreas) const;

    // Writes between BeginUpdate and the matching EndUpdate reach the file as one write.
    void BeginUpdate();
    void EndUpdate();
    // Closes a group without writing; its changes go out with the next write.
    void EndUpdateWithoutWrite();
    // How many times the file has been written by this store.
    quint64 FileWrites() const;

    // Computes the prepared folders from the program folder; each ends with "/".
    void PrepareFolders(const QString& programFolder);
    QString GetDocumentsFolder() const;
    QString GetSoundsFolder() const;
    QString GetTempFolder() const;

    // Text forms of the value types, as the file holds them.
    static QString FloatToText(double value);
    // With a decimal point taken before (QLocale().decimalPoint()): for threads other than the
    // one that sets the locale.
    static QString FloatToText(double value, const QString& decimalPoint);
    static bool TextToFloat(QStringView text, double& value);
    static bool TextToInteger(const QString& text, int& value);

private:
    friend class TAppIniStrictWrites;
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Groups the writes of a scope into one file write. When the scope is left by an exception
// nothing is written then; the changes go out with the next write.
class TAppIniUpdate {
public:
    explicit TAppIniUpdate(TAppIni& ini) : ini_(ini), uncaught_(std::uncaught_exceptions())
    {
        ini_.BeginUpdate();
    }
    ~TAppIniUpdate() noexcept(false)
    {
        if (std::uncaught_exceptions() > uncaught_)
            ini_.EndUpdateWithoutWrite();
        else
            ini_.EndUpdate();
    }
    TAppIniUpdate(const TAppIniUpdate&) = delete;
    TAppIniUpdate& operator=(const TAppIniUpdate&) = delete;

private:
    TAppIni& ini_;
    int uncaught_;
};

// Writes of a scope that must know whether they reached the file (the saved stopwatch): a busy
// lock fails them even while busy writes are deferred.
class TAppIniStrictWrites {
public:
    explicit TAppIniStrictWrites(TAppIni& ini);
    ~TAppIniStrictWrites();
    TAppIniStrictWrites(const TAppIniStrictWrites&) = delete;
    TAppIniStrictWrites& operator=(const TAppIniStrictWrites&) = delete;

private:
    TAppIni& ini_;
};

// Sets the store's lock wait for a scope (0: a write that finds the lock busy fails at once).
class TAppIniLockWait {
public:
    TAppIniLockWait(TAppIni& ini, int ms) : ini_(ini), old_(ini.LockWait()) { ini_.SetLockWait(ms); }
    ~TAppIniLockWait() { ini_.SetLockWait(old_); }
    TAppIniLockWait(const TAppIniLockWait&) = delete;
    TAppIniLockWait& operator=(const TAppIniLockWait&) = delete;

private:
    TAppIni& ini_;
    int old_;
};

// The program's one store; created by the start-up of the settings unit.
extern TAppIni* AppIni;

// The settings unit's start-up: creates AppIni, prepares the folders, opens "Data.ini" in
// DataFolder(). Its shut-down frees AppIni; nothing is written then.
void StartAppIniClass();
void StopAppIniClass();

// Errors of saves that run on their own (window placements, the deferred stopwatch save) are
// handed here. The application's error handler installs itself; without one they only reach
// the debug output.
void SetBackgroundErrorHandler(std::function<void(const std::exception&)> handler);
void HandleBackgroundError(const std::exception& error);
