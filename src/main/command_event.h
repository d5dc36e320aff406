#pragma once
// A command message (number, wParam, lParam) queued to the main thread. Start-up posts these
// to its own window; the copies channel delivers the ones other processes send.
#include <QEvent>

class TCommandEvent final : public QEvent {
public:
    static QEvent::Type EventType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    TCommandEvent(int number, quint32 wParam, quint32 lParam)
        : QEvent(EventType()), Number(number), WParam(wParam), LParam(lParam)
    {
    }
    const int Number;
    const quint32 WParam;
    const quint32 LParam;
};
