#include "shared/vh_lib.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

void DelayWithMessages(int ms)
{
    QDeadlineTimer deadline(ms);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (!deadline.hasExpired())
            QThread::msleep(1);
    } while (!deadline.hasExpired());
}
