#pragma once
#include "platform/autostart.h"

#include <QList>
#include <QStringList>

// Entries in memory.
class TFakeAutostartService final : public IAutostartService {
public:
    bool SystemEntryRuns(const QString& exec) override { return SystemExec == exec; }
    bool UserEntryRuns(const QString& exec) override { return UserExec == exec; }
    void WriteUserEntry(const QString& exec) override { UserExec = exec; }
    void RemoveUserEntry() override { UserExec.clear(); }
    void AskDesktop(const QStringList& arguments) override { Asked.append(arguments); }
    QString SystemExec;
    QString UserExec;
    QList<QStringList> Asked;
};
