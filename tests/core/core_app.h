#pragma once
// The core tests that need an event loop share one application object.
#include <QCoreApplication>

inline QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "core_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}
