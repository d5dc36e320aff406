// The real program under Xvfb: its web actions reach the desktop's opener (a stand-in xdg-open
// that writes down what it was given), the maker's site is asked in the background, and
// Shift+Ctrl+Alt+K takes the developer's screenshots.
#include "settings/app_ini.h"
#include "support/local_http_server.h"
#include "support/program_runner.h"
#include "support/xvfb_display.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <csignal>
#include <gtest/gtest.h>

namespace {
struct RealProgramOnX : ::testing::Test {
    TXvfbDisplay x;
    TProgramRunner runner;
    QString window;

    void SetUp() override
    {
        ASSERT_TRUE(x.IsUp()) << "Xvfb did not start";
        // The stand-in opener, first on PATH.
        const QString bin = runner.FilePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        QFile opener(bin + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + Opened().toUtf8() + "\"\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        runner.SetEnvironment(QStringLiteral("PATH"), bin + u':' + qEnvironmentVariable("PATH"));
        runner.SetEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        runner.SetEnvironment(QStringLiteral("DISPLAY"), x.Display());
        // Light, whatever the machine's desktop prefers, so the addresses are known.
        TAppIni ini;
        ini.SetFileName(runner.FilePath(QStringLiteral("Data.ini")));
        ini.WriteBool(QStringLiteral("LightTheme"), true);
    }
    void TearDown() override
    {
        if (runner.Process().state() != QProcess::NotRunning) {
            EXPECT_EQ(runner.SignalAndWait(SIGTERM), 0);
        }
    }
    void StartProgram()
    {
        runner.Launch();
        window = x.WaitForWindow(QStringLiteral("Tickwell"));
        ASSERT_FALSE(window.isEmpty()) << "no window came up";
    }
    QString Opened() const { return runner.FilePath(QStringLiteral("opened.txt")); }
    QStringList OpenedLines() const
    {
        QFile f(Opened());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // Points English's online clock at a site of the test's own.
    void SetOnlineClockSite(const QString& site)
    {
        QFile f(runner.FilePath(QStringLiteral("Langs/en.txt")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        f.close();
        ASSERT_TRUE(text.contains(QStringLiteral("\n0163=")));
        text.replace(QStringLiteral("\n0163="), QStringLiteral("\n0163=") + site);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
};

TEST_F(RealProgramOnX, EveryWebActionOpensItsAddress)
{
    // The maker's site, played by a loopback server: its domain is in the path.
    TLocalHttpServer server("yes");
    const QString site = server.BaseUrl() + QStringLiteral(TICKWELL_ONLINE_CLOCK_DOMAIN) + u'/';
    SetOnlineClockSite(site);
    StartProgram();
    ASSERT_TRUE(WaitUntil([&] { return server.Requests().size() == 1; })) << "the site was not asked";
    EXPECT_TRUE(server.Requests().first().contains("User-Agent: Tikwel\r\n"));
    // The answer is stored before the action is shown.
    ASSERT_TRUE(WaitUntil([&] {
        TAppIni saved;
        saved.SetFileName(runner.FilePath(QStringLiteral("Data.ini")));
        return saved.ReadBool(QStringLiteral("TMainFormInfo"), false);
    }));

    const QString product = QStringLiteral(TICKWELL_PRODUCT_URL);
    struct Step {
        QStringList keys;
        QString opens;
    };
    // Help menu: Help, —, Home Page, Bellrise, —, (Rate: store only), Donate. Stopwatch menu
    // at rest: Start, then the online stopwatch (the items between are disabled).
    const Step steps[] = {
        {{"F1"}, product + "online/"},
        {{"alt+h", "Down", "Return"}, product},
        {{"alt+h", "Down", "Down", "Return"}, QStringLiteral(TICKWELL_SIBLING_URL) + "advanced-stopwatch/"},
        {{"alt+h", "Down", "Down", "Down", "Return"}, product + "donate/"},
        {{"alt+s", "Down", "Return"}, site + "stopwatch/#enabled=0&msec=0&format=1&theme=0"},
    };
    QStringList expected;
    for (const Step& s : steps) {
        expected << s.opens;
        ASSERT_TRUE(x.Keys(window, s.keys)) << s.keys.join(u' ').toStdString();
        ASSERT_TRUE(WaitUntil([&] { return OpenedLines().size() >= expected.size(); }))
            << "nothing opened for " << s.keys.join(u' ').toStdString();
    }
    EXPECT_EQ(OpenedLines(), expected);
    EXPECT_EQ(server.Requests().size(), 1) << "asked once";
}

TEST_F(RealProgramOnX, TheScreenshotShortcutWritesSixtyNinePictures)
{
    const QString folder = runner.FilePath(QStringLiteral("Ravelin/Screenshots/Tikwel"));
    ASSERT_TRUE(QDir().mkpath(folder));
    StartProgram();
    ASSERT_TRUE(x.Keys(window, {"shift+ctrl+alt+k"}));
    QDir shots(folder);
    ASSERT_TRUE(WaitUntil([&] { return shots.entryList({"*.png"}, QDir::Files).size() == 69; }, 180000))
        << shots.entryList({"*.png"}, QDir::Files).size() << " pictures";
    for (const char* name :
         {"stopwatch-jp.png", "stopwatch-ar-dark.png", "floating-ru.png", "stopwatch.png"}) {
        const QImage picture(shots.filePath(QLatin1String(name)));
        EXPECT_FALSE(picture.isNull()) << name;
    }
    EXPECT_EQ(runner.Process().state(), QProcess::Running);
}
} // namespace
