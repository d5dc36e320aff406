// The main window's side of the floating window: creating it, the menu option that shows it,
// bringing the main window up when it is clicked, its buttons' binding and the refresh pace.
// The floating window's own behaviour lives in floating/, not here.
#include "floating/floating_form.h"
#include "main/image_lists.h"
#include "main/main_form.h"
#include "main/readout_label.h"
#include "settings/app_ini.h"
#include "settings/instance.h"
#include "shared/vh_languages.h"
#include "shared/vh_lib.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>

void TMainForm::CreateFloatingForm()
{
    SetPlayGlyphSource([](int index, int size, qreal devicePixelRatio, bool night) {
        const TImageList& list = size <= 10   ? ilPlay10()
                                 : size <= 16 ? ilPlay16()
                                 : size <= 24 ? ilPlay24()
                                              : ilPlay32();
        return list.Pixmap(index, devicePixelRatio, night);
    });
    // No owner window: it must stay on screen while the main window is minimised or hidden.
    FloatingForm = std::make_unique<TFloatingForm>(nullptr);
    FloatingForm->SetHooks({
        [this] { return lblTime->text(); },
        [this] { ChooseRefreshInterval(); },
        [this] { pmitOpenClick(); },
        [this] {
            // Only the user closes it by choice; on the way out Qt closes every window.
            if (Terminating)
                return;
            miShowFloatingWindow->setChecked(false);
            StoreFloatingOption();
        },
    });
    FloatingForm->hide();
    BindFloatingButtons(false);
}

void TMainForm::DestroyFloatingForm()
{
    FloatingForm.reset();
}

void TMainForm::CreateFloatingMenuItem(QMenu* menu)
{
    miShowFloatingWindow =
        menu->addAction(LangText(108, QStringLiteral("Show stopwatch in floating window")));
    miShowFloatingWindow->setObjectName(QStringLiteral("miShowFloatingWindow"));
    miShowFloatingWindow->setCheckable(true);
    // Qt toggles a checkable item before it signals; the handler toggles it itself.
    connect(miShowFloatingWindow, &QAction::triggered, this, [this] {
        miShowFloatingWindow->setChecked(!miShowFloatingWindow->isChecked());
        miShowFloatingWindowClick();
    });
}

void TMainForm::FloatingLoadSettings()
{
    if (FloatingForm)
        FloatingForm->LoadSettings();
}

void TMainForm::FloatingSaveSettings()
{
    if (FloatingForm)
        FloatingForm->SaveSettings();
}

void TMainForm::miShowFloatingWindowClick()
{
    miShowFloatingWindow->setChecked(!miShowFloatingWindow->isChecked());
    if (!FloatingForm)
        return;
    FloatingForm->setVisible(miShowFloatingWindow->isChecked());
    FloatingForm->lblTime->setText(lblTime->text());
    StoreFloatingOption();
}

void TMainForm::StoreFloatingOption()
{
    // The window's deferred settings save stores the option.
    RestartLazySave();
}

void TMainForm::pmitOpenClick()
{
    if (isHidden())
        show();
    BringWindowToFront(this);
}

void TMainForm::BindFloatingButtons(bool running)
{
    if (!FloatingForm)
        return;
    if (running) {
        FloatingForm->btnStartStop->Bind(actStop, 2);
        FloatingForm->btnResetLap->Bind(actLap, 4);
    } else {
        FloatingForm->btnStartStop->Bind(actStart, 0);
        FloatingForm->btnResetLap->Bind(actReset, 3);
    }
}

void TMainForm::ChooseRefreshInterval()
{
    const bool large = (FloatingForm && FloatingForm->ReadoutAbove(100)) || lblTime->font().pointSize() > 100;
    RefreshInterval = large ? 66 : 33;
}

void TMainForm::closeEvent(QCloseEvent* e)
{
    // FormClose: leave full screen; the floating window's placement is saved on this path only.
    // Closing the main window ends the program, so the floating window's close that follows
    // is not the user's choice.
    Terminating = true;
    HideTrackingTip();
    SetFullScreen(false);
    PrepareFinalSave(); // the program ends: no save from here on waits long for a busy lock
    FloatingSaveSettings();
    QMainWindow::closeEvent(e);
}
