// "Data.ini" as other versions and copies read it: every setting and the saved stopwatch,
// written by the program's own handlers, compared byte for byte with a file made by an
// earlier build. A key spelled differently, a value in another text form or a group written
// in another order shows here. After a deliberate change of the file, run the test with
// TICKWELL_WRITE_GOLDEN=1 to write the new fixture.
#include "floating/floating_form.h"
#include "main/main_form.h"
#include "platform/web_request.h"
#include "settings/app_ini.h"
#include "settings/instance.h"
#include "shared/vh_languages.h"
#include "shared/vh_message.h"
#include "shared/vh_web.h"
#include "support/fakes/fake_web_request.h"
#include "support/main_form_access.h"
#include "support/main_form_fixture.h"
#include "support/temp_files.h"

#include <QAction>
#include <QCheckBox>
#include <gtest/gtest.h>

namespace {
const QString Golden = QStringLiteral(GOLDEN_DIR "/Data.ini");

struct SettingsFile : TMainFormFixture {
    SettingsFile()
        : TMainFormFixture({.store = TTestStore::File,
                            .langsFolder = QStringLiteral("Langs"),
                            .copies = CopiesBelowOwnNumber,
                            .startMs = 1767225600000, // 2026-01-01 00:00 UTC
                            .createInSetUp = false})
    {
    }
    TLocaleScope locale{QLocale(QLocale::English, QLocale::UnitedStates)};

    // A run of copy `number` that leaves every value it owns in the file.
    void RunCopy(int number, int timeFormat, int laps)
    {
        SetInstanceNumber(number);
        around.ReopenStore();
        CreateForm();
        TMainFormTestAccess a(*form);
        a.actStartExecute();
        for (int i = 0; i < laps; ++i) {
            Pass(1000 + 250 * i);
            a.actLapExecute();
        }
        Pass(500);
        a.actStopExecute();
        a.miTimeFormatClick(Find<QAction>(*form, QStringLiteral("miTimeFormat%1").arg(timeFormat)));
        a.miMetronomeOnClick();
        form->move(40 * number, 30 * number);
        form->resize(500 + number, 400 + number);
        Find<QAction>(*form, "miShowFloatingWindow")->setChecked(true);
        TFloatingForm* floating = a.FloatingForm();
        floating->move(300 + number, 200 + number);
        floating->resize(320 + number, 100 + number);
        floating->SaveSettings();
        a.tmrLazySaveSettingsTimer();
        form.reset(); // the destroy handler's final saves
    }
};

TEST_F(SettingsFile, EveryKeyIsWrittenAsTheGoldenFileHoldsIt)
{
    RunCopy(1, 0, 3);
    RunCopy(2, 2, 2);

    // The shared values the main window does not write in a run of its own.
    SetInstanceNumber(1);
    around.ReopenStore();
    CreateForm();
    TMainFormTestAccess a(*form);
    a.SetStayOnTop(true);
    Find<QAction>(*form, "actChangeTheme")->trigger();
    ChooseLanguage(7);
    TFakeWebRequestService web;
    SetWebRequestService(&web);
    OnlineButtonCheck().Ask(QStringLiteral("http://127.0.0.1:9/check-btn/"));
    web.Answer(QStringLiteral("yes"));
    SetWebRequestService(nullptr);
    TVhMessageForm::SetAutoAnswer([](TVhMessageForm& box) {
        Find<QCheckBox>(box, "chkNeverAsk")->setChecked(true);
        box.accept();
    });
    for (const char* key : {"first note", "second note"})
        TVhMessageForm::Run(QStringLiteral("A note"), false, QLatin1String(key));
    TVhMessageForm::SetAutoAnswer({});
    form.reset();

    const QByteArray written = ReadBytes(around.StorePath());
    if (qEnvironmentVariableIsSet("TICKWELL_WRITE_GOLDEN"))
        WriteBytes(Golden, written);
    EXPECT_EQ(written, ReadBytes(Golden)) << written.toStdString();
}
} // namespace
