// Steps of the main window whose behaviour belongs to other areas (copies and autostart,
// the floating window's settings, languages, results export). Each is called at
// its place; until its area fills it, it does nothing visible.
#include "main/main_form.h"

#include "floating/floating_form.h"

#include <QAction>
#include <QMenu>

void TMainForm::PlaceBesideCopies() {}

QList<QRect> TMainForm::ListCopyWindows() const
{
    return {};
}

bool TMainForm::IsAutostartOn() const
{
    return false;
}

void TMainForm::actAutostartExecute()
{
    actAutostart->setChecked(IsAutostartOn());
}

void TMainForm::tbAddClick()
{
    // Another copy starts with this copy's placement already saved.
    tmrLazySaveSettingsTimer();
}

void TMainForm::AllowCommandMessages() {}
