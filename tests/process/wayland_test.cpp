// The real program under a real Wayland compositor: weston, nested in a private Xvfb (headless
// weston has no pointer), so xdotool on the outer X server drives the compositor's pointer.
// Natively through Qt's Wayland plugin, and through weston's XWayland, whose window manager
// ignores a window's own moves. Each case runs in rounds (TICKWELL_XVFB_ROUNDS, 2 by default).
#include "settings/app_ini.h"
#include "support/program_runner.h"
#include "support/wait.h"
#include "support/xvfb_display.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {
std::unique_ptr<TXvfbDisplay> xServer;

// weston's output (its --width and --height) at the X screen's top left, and a point beside it.
const QSize westonOutput(1200, 760);
const QPoint outsideWeston(1250, 790);
// The desktop's colour, and the height of weston's panel at its top.
const QRgb Desktop = qRgb(0x20, 0x40, 0x60);
constexpr int PanelHeight = 40;

// weston in the X server's window, with its own runtime folder and Wayland socket; its XWayland
// display starts when the first X client connects.
class TWeston {
public:
    TWeston()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), xServer->Display());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        weston_.setProcessEnvironment(env);
        weston_.setProcessChannelMode(QProcess::MergedChannels);
        // A desktop of one plain colour, so a window is what is not of that colour.
        QFile config(runtime_.filePath(QStringLiteral("weston.ini")));
        if (config.open(QIODevice::WriteOnly))
            config.write(QStringLiteral("[shell]\nbackground-color=0xff%1\n")
                             .arg(Desktop & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                             .toLatin1());
        config.close();
        weston_.start(QStringLiteral("weston"),
                      {QStringLiteral("--config=") + config.fileName(),
                       QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--xwayland"),
                       QStringLiteral("--width=%1").arg(westonOutput.width()),
                       QStringLiteral("--height=%1").arg(westonOutput.height()),
                       QStringLiteral("--socket=wayland-test"), QStringLiteral("--idle-time=0")});
        if (!weston_.waitForStarted(5000))
            return;
        static const QRegularExpression xDisplay(QStringLiteral("xserver listening on display (:[0-9]+)"));
        WaitUntil(
            [&] {
                log_ += QString::fromLocal8Bit(weston_.readAll());
                const auto match = xDisplay.match(log_);
                if (match.hasMatch())
                    xwayland_ = match.captured(1);
                return (!xwayland_.isEmpty() && QFile::exists(Socket())) ||
                       weston_.state() != QProcess::Running;
            },
            15000);
    }
    ~TWeston()
    {
        weston_.terminate();
        if (!weston_.waitForFinished(5000))
            weston_.kill();
        weston_.waitForFinished();
    }
    bool IsUp() const { return !xwayland_.isEmpty() && QFile::exists(Socket()); }
    QString Socket() const { return runtime_.filePath(QStringLiteral("wayland-test")); }
    QString XWaylandDisplay() const { return xwayland_; }
    QString Log() { return log_ += QString::fromLocal8Bit(weston_.readAll()); }

private:
    QTemporaryDir runtime_;
    QProcess weston_;
    QString log_;
    QString xwayland_;
};

QImage Screenshot()
{
    QProcess import;
    import.start(QStringLiteral("import"),
                 {QStringLiteral("-display"), xServer->Display(), QStringLiteral("-window"),
                  QStringLiteral("root"), QStringLiteral("png:-")});
    if (!import.waitForFinished(15000))
        return {};
    return QImage::fromData(import.readAllStandardOutput(), "PNG");
}

// The floating window's face in the light theme (Hot.GradientTop), a colour nothing else on
// the screen has; its bounding box on the screen.
std::optional<QRect> FloatingFace()
{
    const QImage shot = Screenshot().convertToFormat(QImage::Format_RGB32);
    const QRgb face = qRgb(229, 243, 255);
    QRect box;
    for (int y = 0; y < shot.height(); y += 2) {
        const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (face & 0xFFFFFF))
                box |= QRect(x, y, 1, 2);
    }
    // The face is the window less its frame: a 320 x 100 window gives some 318 x 98.
    if (box.width() < 300 || box.height() < 80)
        return std::nullopt;
    return box;
}

// The one window on the desktop below the panel: on each line the longest run that differs
// clearly from the desktop's colour (a frame's faint shadow does not), where it is long enough
// for a window (the pointer is not).
std::optional<QRect> WindowBox()
{
    const QImage shot = Screenshot().convertToFormat(QImage::Format_RGB32);
    const auto desktop = [](QRgb c) {
        return std::abs(qRed(c) - qRed(Desktop)) + std::abs(qGreen(c) - qGreen(Desktop)) +
                   std::abs(qBlue(c) - qBlue(Desktop)) <=
               48;
    };
    const int width = std::min(shot.width(), westonOutput.width());
    QRect box;
    for (int y = PanelHeight; y < std::min(shot.height(), westonOutput.height()); y += 2) {
        const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        int bestStart = 0, bestLength = 0;
        for (int x = 0; x < width;) {
            if (desktop(line[x])) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && !desktop(line[x]))
                ++x;
            if (x - start > bestLength) {
                bestStart = start;
                bestLength = x - start;
            }
        }
        if (bestLength >= 200)
            box |= QRect(bestStart, y, bestLength, 2);
    }
    if (box.height() < 200)
        return std::nullopt;
    return box;
}

void Drag(QPoint from, QPoint to)
{
    auto xdo = [](const QStringList& arguments) { xServer->XdoTool(arguments); };
    // weston's X backend moves its pointer by the X pointer's steps and takes a position only
    // when the pointer enters its window, so its pointer drifts from the X one (held at the
    // output's edges): leave the window first (weston's output is smaller than the X screen).
    xdo({QStringLiteral("mousemove"), QString::number(outsideWeston.x()),
         QString::number(outsideWeston.y())});
    QThread::msleep(150);
    // The compositor gives the pointer to the surface under it on motion: arrive by a move.
    xdo({QStringLiteral("mousemove"), QString::number(from.x() - 20), QString::number(from.y() - 10)});
    QThread::msleep(150);
    xdo({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())});
    QThread::msleep(300);
    xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
    QThread::msleep(200);
    // A first short step starts the move; the compositor takes it from where the pointer then
    // is, so the rest waits until it has.
    const QPoint start = from + (to - from) / 48;
    xdo({QStringLiteral("mousemove"), QString::number(start.x()), QString::number(start.y())});
    QThread::msleep(300);
    for (int step = 1; step <= 12; ++step) {
        const QPoint at = from + (to - from) * step / 12;
        xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        QThread::msleep(40);
    }
    QThread::msleep(200);
    xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
}

// Drags from `from` by `by` and waits until the box that `find` sees stands by `by` from
// `before` (within a few pixels); empty when it does, else where it went.
QString DragAndFollow(QPoint from, QPoint by, const QRect& before,
                      const std::function<std::optional<QRect>()>& find)
{
    Drag(from, from + by);
    std::optional<QRect> moved;
    const bool followed = WaitUntil(
        [&] {
            moved = find();
            return moved && (moved->topLeft() - (before.topLeft() + by)).manhattanLength() <= 16;
        },
        10000);
    if (followed)
        return {};
    return QStringLiteral("from %1,%2 %3x%4 by %5,%6 to %7,%8")
        .arg(before.x())
        .arg(before.y())
        .arg(before.width())
        .arg(before.height())
        .arg(by.x())
        .arg(by.y())
        .arg(moved ? moved->x() : -1)
        .arg(moved ? moved->y() : -1);
}

struct WaylandCase {
    const char* name;
    bool native; // Qt's Wayland plugin, else X11 through weston's XWayland
};
void PrintTo(const WaylandCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnderWeston : public ::testing::TestWithParam<WaylandCase> {
protected:
    void SetUp() override
    {
        if (!xServer || !xServer->IsUp() ||
            QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("Xwayland")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
            GTEST_SKIP() << "needs Xvfb, weston, Xwayland, xdotool and ImageMagick";
    }
    // The program as a desktop session starts it, its floating window saved shown or not.
    void Start(const TWeston& weston, TProgramRunner& runner, bool floating);
    void RunRound(int round);
    void RunMainWindowRound(int round);
};

void UnderWeston::Start(const TWeston& weston, TProgramRunner& runner, bool floating)
{
    runner.KeepStandardError(true);
    // The program chooses its platform itself, as in a desktop session.
    runner.SetEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QString());
    runner.SetEnvironment(QStringLiteral("WAYLAND_DISPLAY"), weston.Socket());
    runner.SetEnvironment(QStringLiteral("DISPLAY"),
                          GetParam().native ? QString() : weston.XWaylandDisplay());
    {
        TAppIni ini;
        ini.SetFileName(runner.FilePath(QStringLiteral("Data.ini")));
        TAppIniUpdate group(ini);
        ini.WriteBool(QStringLiteral("ShowFloatingWindow"), floating);
        ini.WriteBool(QStringLiteral("LightTheme"), true);
    }
    runner.Start();
}

void UnderWeston::RunRound(int round)
{
    SCOPED_TRACE(::testing::Message() << "round " << round);
    TWeston weston;
    ASSERT_TRUE(weston.IsUp()) << weston.Log().toStdString();
    TProgramRunner runner;
    const QString dataFile = runner.FilePath(QStringLiteral("Data.ini"));
    Start(weston, runner, true);
    if (HasFatalFailure())
        return;

    // The saved shown floating window is on screen from the start.
    std::optional<QRect> face;
    ASSERT_TRUE(WaitUntil([&] { return (face = FloatingFace()).has_value(); }, 15000))
        << "no floating window on the screen; " << runner.StandardError().toStdString();

    auto stored = [&](const char* key) {
        TAppIni ini;
        ini.SetFileName(dataFile);
        return ini.ReadInteger(QLatin1String(key), -1);
    };
    // Dragged by its face through the compositor's pointer, it follows.
    const QPoint from = face->center();
    const QPoint by(from.x() > 600 ? -300 : 300, from.y() > 380 ? -250 : 250);
    const QString moved = DragAndFollow(from, by, *face, FloatingFace);
    EXPECT_TRUE(moved.isEmpty()) << "the floating window did not follow the drag: " << moved.toStdString()
                                 << "; " << runner.StandardError().toStdString();
    // Saved 1 s after the move: its size, never a position the program cannot know (Qt
    // reads 0,0 natively, and weston keeps every X frame at 0,0).
    ASSERT_TRUE(WaitUntil([&] { return stored("TFloatingFormWidth") > 0; }, 5000));
    EXPECT_EQ(stored("TFloatingFormLeft"), -1);
    EXPECT_EQ(stored("TFloatingFormTop"), -1);
    EXPECT_EQ(runner.SignalAndWait(SIGTERM), 0);
    // Neither window saves a position it cannot know.
    EXPECT_GT(stored("TMainFormWidth"), 0);
    for (const char* key : {"TMainFormLeft", "TMainFormTop", "TFloatingFormLeft", "TFloatingFormTop"})
        EXPECT_EQ(stored(key), -1) << key << ": a position it cannot know";
    const QString note = QStringLiteral("on Wayland the desktop places the windows");
    EXPECT_EQ(runner.StandardError().count(note), 1) << runner.StandardError().toStdString();
}

// The main window moves by its title bar, the compositor's (XWayland) or Qt's own drawn one
// (natively), which hands the drag to the compositor: nothing of the program's holds it back.
void UnderWeston::RunMainWindowRound(int round)
{
    SCOPED_TRACE(::testing::Message() << "round " << round);
    TWeston weston;
    ASSERT_TRUE(weston.IsUp()) << weston.Log().toStdString();
    TProgramRunner runner;
    Start(weston, runner, false);
    if (HasFatalFailure())
        return;
    std::optional<QRect> box;
    ASSERT_TRUE(WaitUntil([&] { return (box = WindowBox()).has_value(); }, 15000))
        << "no main window on the screen; " << runner.StandardError().toStdString();
    // Settled: the same box twice, half a second apart.
    ASSERT_TRUE(WaitUntil(
        [&] {
            QThread::msleep(500);
            const std::optional<QRect> again = WindowBox();
            const bool same = again == box;
            box = again;
            return same && box;
        },
        10000));
    const QPoint grip = box->topLeft() + QPoint(150, 10);
    // Down, as weston keeps a window's top below its panel; part of it may leave the screen.
    const QPoint by(box->center().x() > 600 ? -200 : 200, 80);
    const QString moved = DragAndFollow(grip, by, *box, WindowBox);
    EXPECT_TRUE(moved.isEmpty()) << "the main window did not follow the drag of its title bar: "
                                 << moved.toStdString();
    EXPECT_EQ(runner.SignalAndWait(SIGTERM), 0);
}

TEST_P(UnderWeston, TheMainWindowFollowsADragOfItsTitleBar)
{
    for (int round = 0; round < XvfbRounds(2) && !HasFatalFailure(); ++round)
        RunMainWindowRound(round);
}

TEST_P(UnderWeston, TheSavedFloatingWindowShowsAndFollowsADrag)
{
    for (int round = 0; round < XvfbRounds(2) && !HasFatalFailure(); ++round)
        RunRound(round);
}

INSTANTIATE_TEST_SUITE_P(Platforms, UnderWeston,
                         ::testing::Values(WaylandCase{"native_wayland", true},
                                           WaylandCase{"xwayland", false}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    xServer = std::make_unique<TXvfbDisplay>();
    const int result = RUN_ALL_TESTS();
    xServer.reset();
    return result;
}
