/*
 * Tests how a window's position, size and maximised state are saved to the settings store under a
 * name prefix and read back. Each test works on a fresh Data.ini in its own temporary folder.
 * ReadWindowPlacement merges stored values into a default and moves the rectangle onto the given
 * work areas. SaveWindowPlacement and LoadWindowPlacement act on live Qt windows and use the class
 * name as prefix when none is given.
 */
#include "settings/app_ini.h"
#include "shared/window_placement.h"
#include "support/temp_files.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {
struct WindowPlacement : ::testing::Test {
    QTemporaryDir dir;
    TAppIni ini;
    void SetUp() override { ini.SetFileName(dir.filePath(QStringLiteral("Data.ini"))); }
};

TEST_F(WindowPlacement, MissingValuesKeepTheWindowsAndTheRectangleLandsOnAScreen)
{
    ini.WriteInteger(QStringLiteral("ToolLeft"), 5000); // right of both screens
    ini.WriteInteger(QStringLiteral("ToolState"), 1);
    const QList<QRect> workAreas{QRect(0, 0, 1280, 770), QRect(1280, 0, 1920, 1050)};
    const TWindowPlacement placed =
        ini.ReadWindowPlacement(QStringLiteral("Tool"), {QRect(10, 40, 300, 200), false}, workAreas);
    // The work areas end at 1280 + 1920 = 3200, so a left of 5000 is off every screen; the
    // 300-wide rectangle is pulled back to 2900, and the absent top, width and height keep the
    // default's 40, 300 and 200.
    EXPECT_EQ(placed.Rect, QRect(3200 - 300, 40, 300, 200));
    // ToolState=1 means maximised and wins over the default's false.
    EXPECT_TRUE(placed.Maximized);
    // Nothing is stored under Other, so the default's flag stays.
    EXPECT_FALSE(ini.ReadWindowPlacement(QStringLiteral("Other"), {QRect(10, 40, 300, 200), false}, workAreas)
                     .Maximized);
}

TEST_F(WindowPlacement, ANormalWindowComesBackWhereItWas)
{
    QMainWindow saved;
    saved.setGeometry(110, 120, 400, 300);
    saved.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&saved));
    const QRect before = saved.geometry();
    // Top and Left are saved from the frame position, which the window system may move away from
    // 110, 120, so the expectation reads it back from the window.
    const QPoint framePos = saved.pos();
    SaveWindowPlacement(ini, &saved);
    // The keys go under [Main] in the order Top, Left, Height, Width, State.
    EXPECT_EQ(FileLines(ini.FileName()),
              (QStringList{"[Main]", QStringLiteral("QMainWindowTop=%1").arg(framePos.y()),
                           QStringLiteral("QMainWindowLeft=%1").arg(framePos.x()), "QMainWindowHeight=300",
                           "QMainWindowWidth=400", "QMainWindowState=0", "", ""}));

    QMainWindow loaded;
    // A different size first, so a match afterwards can only come from loading.
    loaded.resize(50, 50);
    LoadWindowPlacement(ini, &loaded);
    EXPECT_EQ(loaded.pos(), framePos);
    EXPECT_EQ(loaded.size(), before.size());
    EXPECT_FALSE(loaded.isMaximized());
}

TEST_F(WindowPlacement, AMaximisedWindowKeepsItsRestoredRectangle)
{
    QMainWindow saved;
    saved.setGeometry(110, 120, 400, 300);
    saved.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&saved));
    // Taken while still normal, because the saved Top and Left must be this restored rectangle and
    // not the maximised one.
    const QRect normal = saved.normalGeometry();
    saved.showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.isMaximized(); }));
    SaveWindowPlacement(ini, &saved, QStringLiteral("TMainForm"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("TMainFormState"), -1), 1);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("TMainFormTop"), -1), normal.top());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("TMainFormLeft"), -1), normal.left());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("TMainFormHeight"), -1), 300);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("TMainFormWidth"), -1), 400);

    QMainWindow loaded;
    LoadWindowPlacement(ini, &loaded, QStringLiteral("TMainForm"));
    EXPECT_TRUE(loaded.windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(loaded.size(), QSize(400, 300)); // the size it returns to
}

TEST_F(WindowPlacement, AWindowWithoutMaximiseButtonStaysNormal)
{
    // Only Top and State are stored; neither a dialog nor a window whose flags lack a maximise
    // button takes State=1, yet the stored top still applies.
    ini.WriteInteger(QStringLiteral("ToolTop"), 10);
    ini.WriteInteger(QStringLiteral("ToolState"), 1);
    QDialog dialog;
    LoadWindowPlacement(ini, &dialog, QStringLiteral("Tool"));
    EXPECT_FALSE(dialog.windowState().testFlag(Qt::WindowMaximized));
    QMainWindow fixed;
    fixed.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint);
    LoadWindowPlacement(ini, &fixed, QStringLiteral("Tool"));
    EXPECT_FALSE(fixed.windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(fixed.y(), 10);
}

TEST_F(WindowPlacement, ACentredWindowWithNothingStoredIsCentredOnItsWorkArea)
{
    QMainWindow window;
    window.resize(200, 100);
    // With CenteredPosition set and nothing stored, the frame is centred on the primary screen's
    // work area and nothing is written back.
    window.setProperty("CenteredPosition", true);
    LoadWindowPlacement(ini, &window, QStringLiteral("TMainForm"));
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window.frameGeometry().center(), work.center());
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("TMainFormTop")));
}
} // namespace
