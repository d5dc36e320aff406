#pragma once
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>

// Another program holding "Data.ini.lock" until Release: a shell that takes the lock and
// becomes a sleep holding it, so ending that one process frees it.
class TLockHolder {
public:
    explicit TLockHolder(const QString& lockPath)
    {
        holder_.start(QStringLiteral("sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("exec 9>\"$0\" && flock 9 && echo held && exec sleep 600"), lockPath});
    }
    ~TLockHolder() { Release(); }
    bool WaitUntilHeld()
    {
        QDeadlineTimer deadline(5000);
        while (!holder_.canReadLine()) {
            if (deadline.hasExpired())
                return false;
            holder_.waitForReadyRead(100);
        }
        return holder_.readLine().trimmed() == "held";
    }
    void Release()
    {
        if (holder_.state() != QProcess::NotRunning) {
            holder_.kill();
            holder_.waitForFinished();
        }
    }

private:
    QProcess holder_;
};
