// The application-wide handlers: the error path, losing activation, settings changes and the
// maximise command.
#include "support/main_form_access.h"
#include "support/main_form_fixture.h"

#include "core/command_messages.h"
#include "floating/floating_form.h"
#include "main/command_event.h"
#include "platform/file_store.h"
#include "settings/app_ini.h"
#include "shared/vh_log.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtGui/qevent.h>
#include <stdexcept>

namespace {
// Each test gets a main window whose error box is replaced by a capture into shown, so a test
// reads the exact texts that would have been shown and no modal dialog ever opens.
struct AppEvents : TMainFormFixture {
    QStringList shown;
    void SetUp() override
    {
        TMainFormFixture::SetUp();
        Access(*form).ShowError() = [this](const QString& text) { shown << text; };
    }
};

// One error case: the text thrown from an action and the list of texts expected in the error box,
// empty when nothing should be shown.
struct ErrorCase {
    const char* name;
    const char* message;
    QStringList shown;
};
// Lets gtest name a failing case by its name field rather than by dumping the struct's bytes.
void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class ErrorPath : public AppEvents, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorPath, ShowsOnlyMessagesThatBeginWithABlankTrimmed)
{
    // The form's exception handler receives the error. By the cases below, it shows a message only
    // when its first character is a space, and trims whitespace from both ends before showing it.
    Access(*form).aeMainException(std::runtime_error(GetParam().message));
    EXPECT_EQ(shown, GetParam().shown);
}

// The first case ends in CR LF, and trimming removes it along with the two leading blanks. A
// leading tab does not count as a blank, so that message stays silent. The name generator turns
// each name into the test's name, so names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Messages, ErrorPath,
                         ::testing::Values(ErrorCase{"leading_blank_is_shown_trimmed",
                                                     "  Cannot save \"x\": disk full \r\n",
                                                     {"Cannot save \"x\": disk full"}},
                                           ErrorCase{"no_leading_blank_passes_silently", "Cannot save", {}},
                                           ErrorCase{"a_tab_is_no_blank", "\tCannot save", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The second error is raised from inside the capture while the first box counts as open. Nothing
// waits for it, and only the outer text reaches shown.
TEST_F(AppEvents, AnErrorWhileABoxIsOpenOrWhileQuittingWaitsOnNobody)
{
    // The box for the first error is open while a second one comes (a timer in its loop).
    Access(*form).ShowError() = [this](const QString& text) {
        shown << text;
        Access(*form).aeMainException(std::runtime_error(" Cannot lock \"Data.ini.lock\""));
    };
    Access(*form).aeMainException(std::runtime_error(" Cannot write \"Data.ini\""));
    EXPECT_EQ(shown, QStringList{"Cannot write \"Data.ini\""});
    // Once the form is terminating, an error shows nothing at all, so shown still holds one entry.
    Access(*form).Terminating() = true;
    Access(*form).aeMainException(std::runtime_error(" Cannot write \"Data.ini\""));
    EXPECT_EQ(shown.size(), 1);
}

// Background errors are compared with what was already shown. Three identical lock failures show
// once, while errors from actions show every time, even when repeated.
TEST_F(AppEvents, ABackgroundSaveFailureIsShownOnceAndAnActionsErrorEveryTime)
{
    // Every deferred save into an unwritable data folder fails the same way.
    for (int i = 0; i < 3; ++i)
        HandleBackgroundError(EFileError(" Cannot lock \"Data.ini.lock\""));
    // A background text different from the one before is shown, even though it comes right after
    // the repeats.
    HandleBackgroundError(EFileError(" Cannot write \"Data.ini\""));
    for (int i = 0; i < 2; ++i)
        Access(*form).aeMainException(std::runtime_error(" Cannot save \"laps.txt\""));
    EXPECT_EQ(shown, QStringList({"Cannot lock \"Data.ini.lock\"", "Cannot write \"Data.ini\"",
                                  "Cannot save \"laps.txt\"", "Cannot save \"laps.txt\""}));
}

TEST_F(AppEvents, InDebugModeAProvokedErrorLeavesTheExceptionLine)
{
    QTemporaryDir logs;
    const QString folder = LogFolder();
    // Log output goes to a temporary folder. The old folder and DebugMode are restored before the
    // first ASSERT, because a failing ASSERT returns early and would otherwise leave them changed
    // for later tests.
    SetLogFolder(logs.path());
    DebugMode = true;
    // A results save into a folder nobody may write to, not even root.
    Access(*form).ChooseFile() = [](const TMainFormTestAccess::TFileDialogState&, bool) {
        return QStringLiteral("/proc/tickwell-results.txt");
    };
    Access(*form).actStartExecute();
    Find<QAction>(*form, "actSave")->trigger();
    DebugMode = false;
    SetLogFolder(folder);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Cannot save"))) << shown[0].toStdString();
    QFile log(logs.filePath(QStringLiteral("Log.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // In debug mode the handler writes a line of the form " : Exception : <type>: <text>" to
    // Log.txt, besides showing the box.
    EXPECT_TRUE(text.contains(QStringLiteral(" : Exception : std::runtime_error: Cannot save")))
        << text.toStdString();
}

// With one monitor, the application losing activation ends full screen in a window that was
// active in it; entering re-creates the native window, and the inactive moment that brings is
// no reason to leave.
TEST_F(AppEvents, LosingActivationWithOneMonitorLeavesFullScreenWhereTheWindowWasActiveInIt)
{
    // The behaviour checked here holds for a single screen, so the test stops early when there is
    // more than one.
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    TFloatingForm* floating = Access(*form).FloatingForm();
    form->show();
    floating->show();
    Access(*form).SetFullScreen(true);
    floating->SetFullScreen(true);
    // Each call sends Active and then Inactive, so every call is a fresh loss of activation,
    // whatever state came before.
    auto loseActivation = [] {
        QApplicationStateChangeEvent active(Qt::ApplicationActive);
        QCoreApplication::sendEvent(qApp, &active);
        QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
        QCoreApplication::sendEvent(qApp, &inactive);
    };
    // Neither window has been active while in full screen, so both stay full screen.
    loseActivation();
    EXPECT_TRUE(Access(*form).FullScreen()) << "never active in full screen";
    EXPECT_TRUE(floating->IsFullScreen()) << "never active in full screen";

    // Only the window that was active leaves full screen. The main form, which was not active,
    // keeps it.
    QApplication::setActiveWindow(floating);
    ASSERT_TRUE(floating->isActiveWindow());
    loseActivation();
    EXPECT_FALSE(floating->IsFullScreen());
    EXPECT_TRUE(Access(*form).FullScreen());

    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(form->isActiveWindow());
    loseActivation();
    EXPECT_FALSE(Access(*form).FullScreen());
}

// The separator is set to a marker first, so a refresh shows up as a change back to the separator
// the system locale gives, ":" here.
TEST_F(AppEvents, ALocaleChangeRefreshesTheSystemSettingsOnce)
{
    Access(*form).TimeSeparator() = QStringLiteral("x");
    QEvent locale(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &locale);
    // A single locale change refreshes nothing at once. The refresh is deferred, and a second
    // change inside the burst adds no extra refresh.
    EXPECT_EQ(Access(*form).TimeSeparator(), QStringLiteral("x"))
        << "a burst of changes becomes one refresh, later";
    QCoreApplication::sendEvent(qApp, &locale);
    QTest::qWait(20);
    EXPECT_EQ(Access(*form).TimeSeparator(), QStringLiteral(":"));
}

// The event goes to a plain QObject that has nothing to do with the form. The start still happens,
// which shows that command events are caught application-wide.
TEST_F(AppEvents, ACommandMessagePostedToAnyObjectOfTheProgramIsObeyed)
{
    QObject other;
    QCoreApplication::postEvent(&other, new TCommandEvent(CmdStart, CommandGuardW, CommandGuardL));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Access(*form).Watch().Running);
}

struct Maximise : TMainFormFixture {
    // The store is in memory and the form is built by the test itself, so a test can prepare the
    // form before it is created.
    Maximise() : TMainFormFixture({.store = TTestStore::Memory, .createInSetUp = false}) {}
    TAppIni& store = around.Store();
};

TEST_F(Maximise, FirstStoresThePendingSaveOfTheNormalPlacement)
{
    ASSERT_NO_FATAL_FAILURE(CreateForm(true));
    Access(*form).tmrLazySaveSettingsTimer();
    // A geometry change arms the lazy save timer, as the next line asserts.
    form->setGeometry(37, 41, 500, 400);
    ASSERT_TRUE(Find<QTimer>(*form, "tmrLazySaveSettings")->isActive());
    // Maximising stops the pending timer and writes the normal placement at once: width 500,
    // height 400, the normal left, and state 1.
    form->setWindowState(Qt::WindowMaximized);
    EXPECT_FALSE(Find<QTimer>(*form, "tmrLazySaveSettings")->isActive());
    EXPECT_EQ(store.ReadInteger(QStringLiteral("TMainFormWidth"), -1), 500);
    EXPECT_EQ(store.ReadInteger(QStringLiteral("TMainFormHeight"), -1), 400);
    EXPECT_EQ(store.ReadInteger(QStringLiteral("TMainFormLeft"), -1), form->normalGeometry().left());
    EXPECT_EQ(store.ReadInteger(QStringLiteral("TMainFormState"), 0), 1);
}
} // namespace
