#pragma once
// The tests' one way into the main window's private handlers and state (TMainForm befriends
// this class). Controls are not here: tests find widgets, actions, menus and timers by their
// object name with Find. Each entry only forwards; no behaviour of its own.
#include "main/main_form.h"

#include <QList>
#include <QObject>
#include <QString>
#include <stdexcept>

// The one child of root called name, of type T. Throws when there is none or more than one,
// so the test stops there with the name instead of crashing on a null pointer.
template <class T> T* Find(const QObject& root, const QString& name)
{
    const QList<T*> found = root.findChildren<T*>(name);
    if (found.size() != 1)
        throw std::logic_error(
            QStringLiteral("%1 %2 named \"%3\" under %4")
                .arg(found.isEmpty() ? QStringLiteral("no") : QString::number(found.size()))
                .arg(QLatin1String(T::staticMetaObject.className()), name, root.objectName())
                .toStdString());
    return found.first();
}

template <class T> T* Find(const QObject* root, const QString& name)
{
    if (!root)
        throw std::logic_error("Find(\"" + name.toStdString() + "\") under no object");
    return Find<T>(*root, name);
}

class TMainFormTestAccess {
public:
    explicit TMainFormTestAccess(TMainForm& form) : form_(form) {}

    using TFileDialogState = TMainForm::TFileDialogState;

    // --- engine
    void actStartExecute() { form_.actStartExecute(); }
    void actStopExecute() { form_.actStopExecute(); }
    void actLapExecute() { form_.actLapExecute(); }
    void actResetExecute() { form_.actResetExecute(); }
    void miMetronomeOnClick() { form_.miMetronomeOnClick(); }
    void UpdateDisplay(bool withTick) { form_.UpdateDisplay(withTick); }
    QString FormatElapsed(double duration) const { return form_.FormatElapsed(duration); }
    void miTimeFormatClick(QAction* sender) { form_.miTimeFormatClick(sender); }
    // What the big Reset button runs: actReset while stopped, actLap while running.
    QAction* btnResetAction() const { return form_.btnResetAction; }

    // --- lifecycle
    void tmrLazySaveSettingsTimer() { form_.tmrLazySaveSettingsTimer(); }
    QString LossAfterFailedSave() const { return form_.LossAfterFailedSave(); }
    void tmrRecheckAfterShowTimer() { form_.tmrRecheckAfterShowTimer(); }

    // --- layout
    void pnlTopResize() { form_.pnlTopResize(); }
    void ChooseRefreshInterval() { form_.ChooseRefreshInterval(); }
    void RefitReadouts() { form_.RefitReadouts(); }
    void UpdateToolbarThresholds() { form_.UpdateToolbarThresholds(); }
    void KeepPanelHeights() { form_.KeepPanelHeights(); }
    void RestartLazySave() { form_.RestartLazySave(); }
    int ClientWidth() const { return form_.ClientWidth(); }
    int ClientHeight() const { return form_.ClientHeight(); }
    int LapsHeight() const { return form_.LapsHeight(); }
    void SetLapsHeight(int height) { form_.SetLapsHeight(height); }
    int WantedLapsHeight() const { return form_.WantedLapsHeight(); }
    void SetWantedLapsHeight(int height) { form_.SetWantedLapsHeight(height); }
    int ToolbarItemLeft(QWidget* item) const { return form_.ToolbarItemLeft(item); }
    int ToolbarMargin() const { return form_.ToolbarMargin(); }
    int& TextButtonWidthLimit() { return form_.TextButtonWidthLimit; }
    int& BellriseButtonWidthLimit() { return form_.BellriseButtonWidthLimit; }

    // --- laps list (its rules are TLapsList's)
    TLapsList& LapsList() { return form_.LapsList; }
    const TAnnouncer& Announcer() const { return *form_.Announcer; }
    int LapIndexOfRow(int row) const { return form_.LapIndexOfRow(row); }
    void lbAlarmViewMouseLeave() { form_.lbAlarmViewMouseLeave(); }
    void lbAlarmViewContextPopup(QPoint pos) { form_.lbAlarmViewContextPopup(pos); }
    void actDeleteExecute() { form_.actDeleteExecute(); }

    // --- what the laps tell, and undo
    const TLapStats& LapStats() const { return form_.LapStats; }
    void LapsChanged() { form_.LapsChanged(); }
    void actUndoExecute() { form_.actUndoExecute(); }
    QString PreviousRunFileName() const { return form_.PreviousRunFileName(); }
    void WriteHtmlPage() { form_.WriteHtmlPage(); }
    QString HtmlPageFileName() const { return form_.HtmlPageFileName(); }
    // The save dialog's file type, as if the user had picked it (0 text, 1 spreadsheet).
    int& ChosenFilter() { return form_.chosenFilter_; }

    // --- themes and modes
    bool IsLightTheme() const { return form_.IsLightTheme(); }
    void SetLightTheme(bool light) { form_.SetLightTheme(light); }
    void RefreshSystemSettings() { form_.RefreshSystemSettings(); }
    void SetFullScreen(bool on) { form_.SetFullScreen(on); }
    void SetStayOnTop(bool on) { form_.SetStayOnTop(on); }

    // --- saved state
    void SaveStopwatchState() { form_.SaveStopwatchState(); }
    void LoadStopwatchState() { form_.LoadStopwatchState(); }
    void tmrSaveResultsTimer() { form_.tmrSaveResultsTimer(); }

    // --- results export
    void actSaveExecute() { form_.actSaveExecute(); }
    void actLoadExecute() { form_.actLoadExecute(); }
    void BuildResultsText() { form_.BuildResultsText(); }
    TFileDialogState& sdText() { return form_.sdText; }
    TFileDialogState& odText() { return form_.odText; }
    QStringList& ResultLines() { return form_.ResultLines; }
    QString& LapPrefix() { return form_.LapPrefix; }
    // Answer the file dialogs and catch the error boxes.
    auto& ChooseFile() { return form_.ChooseFile; }
    auto& ShowError() { return form_.ShowError; }

    // --- floating window
    TFloatingForm* FloatingForm() const { return form_.FloatingForm.get(); }

    // --- languages
    void miLanguage1Click(QAction* sender) { form_.miLanguage1Click(sender); }

    // --- application events and messages
    void aeMainMessage(int number, quint32 wParam, quint32 lParam)
    {
        form_.aeMainMessage(number, wParam, lParam);
    }
    void aeMainShowHint(const QString& hint, bool& canShow, QPoint hintPos)
    {
        form_.aeMainShowHint(hint, canShow, hintPos);
    }
    void aeMainHint() { form_.aeMainHint(); }
    void aeMainException(const std::exception& error) { form_.aeMainException(error); }
    std::unique_ptr<TTrackingTip>& TipWindow() { return form_.TipWindow; }
    bool& Terminating() { return form_.Terminating; }
    TCommandSerializer& Commands() { return form_.Commands; }

    // --- state
    TStopwatch& Watch() { return form_.Watch; }
    int& TimeFormat() { return form_.TimeFormat; }
    QString& TimeSeparator() { return form_.TimeSeparator; }
    std::atomic<int>& RefreshInterval() { return form_.RefreshInterval; }
    bool& HighContrast() { return form_.HighContrast; }
    bool& FullScreen() { return form_.FullScreen; }
    bool& StayOnTop() { return form_.StayOnTop; }
    bool& StartupDone() { return form_.StartupDone; }
    std::unique_ptr<TTimerThread>& RefreshThread() { return form_.RefreshThread; }
    // Tests put their own copies unit in before ApplySettings.
    std::unique_ptr<TCopies>& Copies() { return form_.Copies; }

private:
    TMainForm& form_;
};

inline TMainFormTestAccess Access(TMainForm& form)
{
    return TMainFormTestAccess(form);
}
