#include <QApplication>
#include <ctime>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Test discovery runs this without the test's environment; never try to reach a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A zone far from UTC, with a half hour, so a stamp that misses its conversion to or from
    // local time is off by 5:30 hours and no test can pass by chance.
    qputenv("TZ", "Asia/Kolkata");
    tzset();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
