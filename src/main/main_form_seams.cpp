// Steps of the main window whose behaviour belongs to other areas (the floating window's
// settings, languages, web links, results export). Each is called at
// its place; until its area fills it, it does nothing visible.
#include "main/main_form.h"

#include "floating/floating_form.h"

#include <QAction>
#include <QMenu>

void TMainForm::actHomePageExecute() {}
void TMainForm::actHelpExecute() {}
void TMainForm::actDonateExecute() {}
void TMainForm::actRateExecute() {}
void TMainForm::actBellriseExecute() {}
void TMainForm::actOpenWebsiteExecute() {}
void TMainForm::actCreateScreenshotsExecute() {}
