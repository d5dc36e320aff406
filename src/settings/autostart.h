#pragma once
// Whether the program starts at log-on, and switching it. The entry runs this program file
// with " -autorun" (which start-up ignores); an entry that names another path, a moved program
// file say, does not count. The user's entry overrides the system's of the same name, so
// switching off a system entry writes a hidden one for the user. The sandboxed edition cannot see the
// desktop's choice: it never shows the mark, and switching on asks the desktop.
#include "platform/autostart.h"

#include <QString>

class TAutostart {
public:
    TAutostart(IAutostartService& service, bool storeEdition, QString programPath);

    // The program path followed by " -autorun", as the entry's Exec line.
    QString AutostartCommand() const;
    bool IsAutostartOn() const;
    // Both hand their errors to the background error handler instead of raising them.
    // reason: what the desktop's own dialog tells the user in the sandboxed edition.
    void AddAutostart(const QString& reason = QStringLiteral("Start the stopwatch at log-on"));
    void RemoveAutostart();

private:
    IAutostartService& service_;
    const bool storeEdition_;
    const QString programPath_;
};
