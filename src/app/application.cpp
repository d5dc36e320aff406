/*
 * Delivers each event through QApplication::notify inside a try block, so what a handler throws
 * goes to HandleBackgroundError instead of leaving notify.
 */
#include "app/application.h"

#include "main/input_moment.h"
#include "settings/app_ini.h"

#include <stdexcept>

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        // Commands stamp themselves with the input that caused them.
        const TNotedInput input(receiver, event);
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        HandleBackgroundError(e);
    } catch (...) {
        HandleBackgroundError(std::runtime_error("unknown error"));
    }
    // Reached only after a caught exception, so such an event counts as not handled.
    return false;
}
