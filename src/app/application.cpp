#include "app/application.h"

#include "settings/app_ini.h"

#include <stdexcept>

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        HandleBackgroundError(e);
    } catch (...) {
        HandleBackgroundError(std::runtime_error("unknown error"));
    }
    return false;
}
