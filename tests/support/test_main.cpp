/*
 * Prepares the process for a test group and runs its tests. It chooses the offscreen platform when
 * a GUI object is made, sets the time zone and the services module path, builds the chosen
 * application object, then starts googletest.
 */
#include "support/test_main.h"

#include "platform/services_module.h"

#include <QApplication>
#include <ctime>
#include <gtest/gtest.h>

int RunTests(int argc, char** argv, const TTestMainOptions& options)
{
    const bool gui =
        options.makeApplication || options.application == TTestMainOptions::TApplicationKind::Widgets;
    // Test discovery runs this without the test's environment; never try to reach a display.
    if (gui && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!options.timeZone.isEmpty()) {
        // Setting TZ and calling tzset makes the C library's local time use that zone in this
        // process.
        qputenv("TZ", options.timeZone);
        tzset();
    }
    SetServicesModuleFile(QStringLiteral(TICKWELL_SERVICES_MODULE));
    // The application object lives until RUN_ALL_TESTS returns.
    std::unique_ptr<QCoreApplication> app;
    // makeApplication wins over application; with None and no maker, no application object is
    // made.
    if (options.makeApplication)
        app = options.makeApplication(argc, argv);
    else if (options.application == TTestMainOptions::TApplicationKind::Widgets)
        app = std::make_unique<QApplication>(argc, argv);
    else if (options.application == TTestMainOptions::TApplicationKind::Core)
        app = std::make_unique<QCoreApplication>(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
