// The main window's side of running copies and of starting at log-on: each step hands its
// work to TCopies (main/copies.h) or TAutostart (settings/autostart.h).
#include "main/main_form.h"

#include "main/command_event.h"
#include "settings/app_ini.h"
#include "settings/autostart.h"
#include "shared/vh_languages.h"
#include "shared/vh_lib.h"
#include "shared/vh_log.h"

#include <QAction>
#include <QCoreApplication>

TCopies& TMainForm::CopiesUnit() const
{
    auto& self = const_cast<TMainForm&>(*this);
    if (!self.Copies)
        self.Copies = std::make_unique<TCopies>(NewCopyChannel(), QCoreApplication::applicationFilePath(),
                                                AppIni ? AppIni->FileName() : QString());
    return *self.Copies;
}

const QList<TCopyWindow>& TMainForm::ListCopyWindows() const
{
    return CopiesUnit().ListCopyWindows(this);
}

void TMainForm::PlaceBesideCopies()
{
    CopiesUnit().PlaceBesideCopies(this, ScaleDpi(20));
}

void TMainForm::AllowCommandMessages()
{
    // Commands from other copies join this window's queue, the road start-up's own take.
    const bool open =
        CopiesUnit().AllowCommandMessages(this, [this](int number, quint32 wParam, quint32 lParam) {
            QCoreApplication::postEvent(this, new TCommandEvent(number, wParam, lParam));
        });
    if (!open) {
        WriteLog(CopyRuntimeFolder().isEmpty()
                     ? QStringLiteral("Copies channel is off: no private runtime folder")
                     : QStringLiteral("Copies channel is off: its socket cannot be opened"));
    }
}

void TMainForm::tbAddClick()
{
    // Another copy starts with this copy's placement already saved.
    tmrLazySaveSettingsTimer();
    CopiesUnit().StartCopy();
}

namespace {
TAutostart ThisProgramAutostart()
{
    return TAutostart(AutostartService(), IsStoreEdition, QCoreApplication::applicationFilePath());
}
} // namespace

bool TMainForm::IsAutostartOn() const
{
    return ThisProgramAutostart().IsAutostartOn();
}

void TMainForm::actAutostartExecute()
{
    TAutostart autostart = ThisProgramAutostart();
    if (autostart.IsAutostartOn())
        autostart.RemoveAutostart();
    else
        autostart.AddAutostart(LangText(232, QStringLiteral("Start the stopwatch at log-on")));
    actAutostart->setChecked(autostart.IsAutostartOn());
}
