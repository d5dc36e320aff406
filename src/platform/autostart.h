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

class IAutostartService {
public:
    virtual ~IAutostartService() = default;
    // Whether an entry in force runs exactly `exec` (a hidden or disabled entry is not in force).
    virtual bool SystemEntryRuns(const QString& exec) = 0;
    virtual bool UserEntryRuns(const QString& exec) = 0;
    // Writes or replaces the user's entry; throws std::runtime_error (text with a leading
    // blank, for the user) when it cannot.
    virtual void WriteUserEntry(const QString& exec) = 0;
    // Removes the user's entry; a missing one is no error.
    virtual void RemoveUserEntry() = 0;
    // In the sandboxed edition the desktop owns start-up: asks it to run `arguments` at log-on.
    virtual void AskDesktop(const QStringList& arguments) = 0;
};

// The folders come from the environment at each call (XDG_CONFIG_HOME, else ~/.config;
// XDG_CONFIG_DIRS, else /etc/xdg); the desktop is asked through the Background portal.
class TXdgAutostartService final : public IAutostartService {
public:
    bool SystemEntryRuns(const QString& exec) override;
    bool UserEntryRuns(const QString& exec) override;
    void WriteUserEntry(const QString& exec) override;
    void RemoveUserEntry() override;
    void AskDesktop(const QStringList& arguments) override;
    static QString UserEntryPath();
    static QStringList SystemEntryPaths();
};

IAutostartService& AutostartService();
// nullptr restores the XDG service.
void SetAutostartService(IAutostartService* service);
