/*
 * Autostart service held in memory: write, hide and remove set the user entry that UserEntry
 * returns, and a test assigns the system entry.
 */
#pragma once
#include "platform/autostart.h"

#include <QList>
#include <QStringList>

// Entries in memory.
class TFakeAutostartService final : public IAutostartService {
public:
    TAutostartEntry UserEntry() override { return User; }
    TAutostartEntry SystemEntry() override { return System; }
    void WriteUserEntry(const QString& exec) override { User = {true, true, exec}; }
    void HideUserEntry() override { User = {true, false, {}}; }
    void RemoveUserEntry() override { User = {}; }
    void AskDesktop(const QStringList& arguments, const QString& reason) override
    {
        // Arguments and reason share one index across the two lists.
        Asked.append(arguments);
        Reasons.append(reason);
    }
    TAutostartEntry User;
    TAutostartEntry System;
    QList<QStringList> Asked;
    QStringList Reasons;
};
