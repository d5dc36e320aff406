#pragma once
// Start at log-on through XDG autostart entries: "tickwell.desktop" in the user's autostart
// folder ($XDG_CONFIG_HOME/autostart, written and removed) and in the system's
// ($XDG_CONFIG_DIRS/*/autostart, only read). Whether the entry runs *this* program is decided
// by its Exec line; which line that is comes from settings/autostart.h.
#include <QString>
#include <QStringList>

// The Exec line that runs `arguments` (program first), quoted and escaped as desktop entries
// require, so a path with blanks, quotes or "%" runs as itself.
QString DesktopExecLine(const QStringList& arguments);

// One autostart entry as the desktop sees it at log-on.
struct TAutostartEntry {
    bool Exists = false;  // a file of that name stands there (it overrides the system's)
    bool InForce = false; // a readable application entry, neither hidden nor switched off
    QString Exec;         // its Exec line, unescaped; empty when not in force
};

class IAutostartService {
public:
    virtual ~IAutostartService() = default;
    virtual TAutostartEntry UserEntry() = 0;
    // The entry of the first system folder that has one; the later ones do not count.
    virtual TAutostartEntry SystemEntry() = 0;
    // Write or replace the user's entry; throw std::runtime_error (text with a leading blank,
    // for the user) when they cannot.
    virtual void WriteUserEntry(const QString& exec) = 0;
    // An entry with Hidden=true: switches a system entry of the same name off for this user.
    virtual void HideUserEntry() = 0;
    // Removes the user's entry; a missing one is no error.
    virtual void RemoveUserEntry() = 0;
    // In the sandboxed edition the desktop owns start-up: asks it to run `arguments` at log-on,
    // giving the user `reason` (in the user's language) in its own dialog.
    virtual void AskDesktop(const QStringList& arguments, const QString& reason) = 0;
};

// The folders come from the environment at each call (XDG_CONFIG_HOME, else ~/.config;
// XDG_CONFIG_DIRS, else /etc/xdg); the desktop is asked through the Background portal. Entries
// are read as "Data.ini" is: only regular files, never waiting, small.
class TXdgAutostartService final : public IAutostartService {
public:
    TAutostartEntry UserEntry() override;
    TAutostartEntry SystemEntry() override;
    void WriteUserEntry(const QString& exec) override;
    void HideUserEntry() override;
    void RemoveUserEntry() override;
    void AskDesktop(const QStringList& arguments, const QString& reason) override;
    static QString UserEntryPath();
    static QStringList SystemEntryPaths();
};

IAutostartService& AutostartService();
// nullptr restores the XDG service.
void SetAutostartService(IAutostartService* service);
