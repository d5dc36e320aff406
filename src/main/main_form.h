#pragma once
// The main window. It owns the stopwatch (TStopwatch holds the stamps; the operations here
// add the parts that touch controls), the refresh thread, the floating window and every
// control. Time formatting rules live in core/format_elapsed, not here.

#include "core/date_time.h"
#include "core/stopwatch.h"
#include "core/timer_thread.h"

#include <QMainWindow>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class TLapsView;
class TFloatingForm;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // clock: where stamps come from; tests pass a fake.
    explicit TMainForm(const IClock& clock, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Applies the saved options and state; runs once after construction.
    void ApplySettings();

    // --- engine (main_form_engine.cpp)
    void actStartExecute();
    void actStopExecute();
    void btnStartClick();
    void actLapExecute();
    void actResetExecute();
    void miMetronomeOnClick();
    void SetRunning(bool running);
    void UpdateDisplay(bool withTick);
    void UpdateActionStates();
    void ColorStartButton();
    QString FormatElapsed(double duration) const;
    void miTimeFormatClick(QAction* sender);
    QString CaptionText() const;
    void RefitReadouts();

    // --- results export (main_form_export.cpp)
    void actCopyExecute();
    void actSaveExecute();
    void actLoadExecute();
    void actPrintExecute();
    void BuildResultsText();
    void LoadResultsText();
    // Raises an error with a leading blank when the page cannot be written.
    void WriteHtmlPage();
    QString FormatExportTime(double t) const;
    // Texts of the export that follow the language: the dialogs' file filters.
    void TranslateExport();
    QString DocumentsFolder() const;
    QString HtmlPageFileName() const;

    // What the save (sdText) and open (odText) dialogs remember between uses.
    struct TFileDialogState {
        QString InitialDir;
        QString FileName;
        QString Filter; // "name|pattern|name|pattern"
    };
    TFileDialogState sdText;
    TFileDialogState odText;
    QStringList ResultLines; // working buffer of copy, save and load; empty in between
    QString LapPrefix = QStringLiteral("Lap ");
    // Asks for a file name (save: the save dialog); empty when cancelled. Unset: a real
    // dialog. Tests answer in advance.
    std::function<QString(const TFileDialogState& dialog, bool save)> ChooseFile;
    // Shows an error meant for the user. Unset: ShowErrorMessage, the program's error box.
    std::function<void(const QString& text)> ShowError;

    // --- floating window (main_form_floating.cpp)
    void miShowFloatingWindowClick();
    // Shows the main window if hidden and brings it to the front.
    void pmitOpenClick();
    // Rebinds the floating window's two buttons to the actions of the running or stopped state.
    void BindFloatingButtons(bool running);
    // The refresh pace: slower while a readout font is above 100 points.
    void ChooseRefreshInterval();
    void FloatingLoadSettings();
    void FloatingSaveSettings();

    // --- events
    void actExitExecute();
    // Obeys a command message when its guards match; anything else is ignored.
    void aeMainMessage(int number, quint32 wParam, quint32 lParam);

    TStopwatch Watch;
    int TimeFormat = 1;
    QString TimeSeparator = QStringLiteral(":");
    std::atomic<int> RefreshInterval{33};
    bool IsLightTheme = true;
    bool HighContrast = false;

    std::unique_ptr<TTimerThread> RefreshThread;
    TFloatingForm* FloatingForm = nullptr;

    QAction* actStart;
    QAction* actStop;
    QAction* actLap;
    QAction* actReset;
    QAction* actDelete;
    QAction* actExit;
    QAction* actCopy;
    QAction* actSave;
    QAction* actLoad;
    QAction* actPrint;
    QMenu* miFile;
    QMenu* miStopwatch;
    QMenu* miOptions;
    QMenu* miTimeFormat;
    QActionGroup* TimeFormatGroup;
    QAction* miTimeFormatItems[4];
    QAction* miMetronomeOn;
    QAction* miShowFloatingWindow;

    QLabel* lblTime;
    QLabel* lblTimeLap;
    QPushButton* btnStart;
    QPushButton* btnReset;
    QAction* btnResetAction; // what btnReset runs: actReset while stopped, actLap while running
    TLapsView* lbAlarmView;
    QTimer* tmrSaveResults;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void CreateActions();
    void CreateExportActions();
    // The work of actSave/actLoad; they raise errors meant for the user with a leading blank.
    void SaveResultsFile();
    void LoadResultsFile();
    // Runs a handler's work; an error it raises goes to the user when its message begins with
    // a blank (the application's error rule), and is dropped otherwise.
    void RunGuarded(const std::function<void()>& handler);
    void HandleActionError(const QString& message);
    QString RunFileDialog(const TFileDialogState& dialog, bool save);
    void CreateMenus();
    void CreateControls();
    void RestartSaveResults();
    void CreateFloatingForm();
    void DestroyFloatingForm();
    void CreateFloatingMenuItem(QMenu* menu);
    void StoreFloatingOption();

    // Set in the destructor so that an update handed over late does nothing.
    bool destroying_ = false;
};
