#include "platform/services_module.h"
#include "settings/app_ini.h"
#include "support/program_runner.h"
#include "support/temp_files.h"
#include "support/wait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QPair>
#include <csignal>
#include <gtest/gtest.h>

namespace {
struct EndCase {
    const char* name;
    QStringList arguments;
    int signal;
    bool savedStopped; // what "Data.ini" holds after the end
    bool savedClear;
};
void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.name;
}

class EndsCleanly : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndsCleanly, OnASignalLikeExit)
{
    TProgramRunner runner;
    runner.Start(GetParam().arguments);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(runner.SignalAndWait(GetParam().signal), 0);
    EXPECT_LT(t.elapsed(), 3000);
    TAppIni saved;
    saved.SetFileName(runner.FilePath(QStringLiteral("Data.ini")));
    EXPECT_EQ(saved.ReadBool(QStringLiteral("IsStopped"), !GetParam().savedStopped), GetParam().savedStopped);
    EXPECT_EQ(saved.ReadBool(QStringLiteral("IsClear"), !GetParam().savedClear), GetParam().savedClear);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, EndsCleanly,
    ::testing::Values(EndCase{"started_then_terminated", {"-START"}, SIGTERM, false, false},
                      EndCase{"stop_start_then_interrupted", {"/stop", "/START"}, SIGINT, false, false},
                      EndCase{"idle_then_terminated", {}, SIGTERM, true, true},
                      EndCase{"started_then_its_terminal_closed", {"/START"}, SIGHUP, false, false},
                      EndCase{"started_then_quit_from_the_keyboard", {"/START"}, SIGQUIT, false, false},
                      EndCase{"started_then_user_signal", {"/START"}, SIGUSR1, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {
struct QuietCase {
    const char* name;
    // What becomes of the services module beside the program: kept, removed or damaged.
    enum class TModule { Kept, Removed, Damaged } module;
    const char* note; // the DEBUG log's line begins so
};
void PrintTo(const QuietCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuietStart : public ::testing::TestWithParam<QuietCase> {};

// A machine without a sound server (a server, a container, a desktop with sound off), or an
// installation that lost the sound module, starts quietly: the metronome is silent, the
// reason goes only to the DEBUG log.
TEST_P(QuietStart, NoSoundLeavesStandardErrorEmpty)
{
    const QuietCase& c = GetParam();
    TProgramRunner runner;
    runner.KeepStandardError(true);
    // A server address that cannot answer, whatever this machine runs.
    runner.SetEnvironment(QStringLiteral("PULSE_SERVER"),
                          QStringLiteral("unix:") + runner.FilePath(QStringLiteral("no-sound-server")));
    const QString module = runner.FilePath(QLatin1String(ServicesModuleFileName));
    if (c.module != QuietCase::TModule::Kept) {
        ASSERT_TRUE(QFile::remove(module));
    }
    if (c.module == QuietCase::TModule::Damaged)
        WriteBytes(module, "not a library");
    // The metronome on: the start plays the silent sound, which finds no output.
    WriteBytes(runner.FilePath(QStringLiteral("Data.ini")), "\xEF\xBB\xBF[Main]\r\nMetronomeOn=1\r\n");
    runner.Start({QStringLiteral("/debug"), QStringLiteral("/start")});
    const QString note = QString::fromLatin1(c.note);
    auto log = [&] { return QString::fromUtf8(ReadBytes(runner.FilePath(QStringLiteral("Log.txt")))); };
    EXPECT_TRUE(WaitUntil([&] { return log().contains(note); }, 10000)) << log().toStdString();
    ASSERT_EQ(runner.SignalAndWait(SIGTERM), 0);
    EXPECT_EQ(runner.StandardError(), QString());
    EXPECT_EQ(log().count(QStringLiteral("Sound: ")), 1) << "said once";
}

INSTANTIATE_TEST_SUITE_P(
    Sound, QuietStart,
    ::testing::Values(QuietCase{"no_sound_server", QuietCase::TModule::Kept,
                                "Sound: no audio output, the metronome is silent (PulseAudioService:"},
                      QuietCase{
                          "module_missing", QuietCase::TModule::Removed,
                          "Sound: no sound module, the metronome is silent (no libtickwell-services.so in "},
                      QuietCase{"module_damaged", QuietCase::TModule::Damaged,
                                "Sound: no sound module, the metronome is silent ("}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace

namespace {
struct NoDisplayCase {
    const char* name;
    QList<QPair<const char*, const char*>> environment; // "@" stands for the program folder
};
void PrintTo(const NoDisplayCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoWindowSystem : public ::testing::TestWithParam<NoDisplayCase> {};

// Without a window system it can use, the program says so in one sentence and ends with 1,
// instead of Qt's plugin messages and an abort.
TEST_P(NoWindowSystem, EndsWithOneSentenceAndExitCodeOne)
{
    TProgramRunner runner;
    runner.KeepStandardError(true);
    for (const auto& [name, value] : GetParam().environment)
        runner.SetEnvironment(QLatin1String(name),
                              QString::fromLatin1(value).replace(QLatin1Char('@'), runner.Folder()));
    runner.Launch();
    ASSERT_TRUE(runner.Process().waitForFinished(15000));
    EXPECT_EQ(runner.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(runner.Process().exitCode(), 1);
    EXPECT_EQ(
        runner.StandardError(),
        QStringLiteral("tickwell: no display to open a window on: start Tickwell in a desktop session (X11, "
                       "or Wayland with XWayland or the qt6-wayland package installed).\n"));
    EXPECT_FALSE(QFile::exists(runner.FilePath(QStringLiteral("Data.ini"))));
}

INSTANTIATE_TEST_SUITE_P(
    Starts, NoWindowSystem,
    ::testing::Values(
        NoDisplayCase{"neither_x11_nor_wayland",
                      {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}},
        NoDisplayCase{"a_wayland_socket_nobody_serves",
                      {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", "@/no-compositor"}}},
        NoDisplayCase{"an_x11_display_nobody_serves",
                      {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ":999"}, {"WAYLAND_DISPLAY", ""}}},
        NoDisplayCase{"a_platform_plugin_that_is_not_installed", {{"QT_QPA_PLATFORM", "no-such-platform"}}}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
