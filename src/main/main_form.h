#pragma once
// The main window. It owns the stopwatch (TStopwatch holds the stamps; the operations here
// add the parts that touch controls), the refresh thread, the floating window and every
// control. Time formatting rules live in core/format_elapsed, gradient and snapping
// arithmetic in core/gradient and core/snapping: this class only applies them.
//
// One class, several files: main_form.cpp (creation, actions, menus, tool bar, command
// messages), main_form_lifecycle.cpp (settings step, show/close/destroy, lazy save),
// main_form_layout.cpp (readout layout, font fit, tool bar widths, panel heights, DPI),
// main_form_laps.cpp (the laps list, see laps_list.h), main_form_theme.cpp (colours, modes),
// main_form_engine.cpp (start/stop/lap/reset glue), main_form_events.cpp (application events,
// command messages, the tooltip, errors, exit), main_form_web.cpp (web actions, screenshots),
// main_form_copies.cpp (copies, start at log-on).

#include "core/command_serializer.h"
#include "core/copies.h"
#include "core/date_time.h"
#include "core/lap_stats.h"
#include "core/stopwatch.h"
#include "core/timer_thread.h"
#include "main/copies.h"
#include "main/laps_list.h"
#include "main/readout_label.h"
#include "shared/accessible.h"
#include "shared/vh_forms.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QLabel;
class TLapChartView;
struct TStoredLapHashes;
struct TLapCsvValues;
class QMenu;
class QPainter;
class QPushButton;
class QTimer;
class QToolBar;
class QToolButton;
class TFloatingForm;
class TImageList;
class TLapsView;

class TSplitterBar;
class TStateSaveSchedule;
class TJournalFile;
struct TJournalRecord;
class TAppIni;
class TVhLang;
class TAppEvents;
class TTrackingTip;
class TRemoteControl;

class TMainForm : public QMainWindow, public TVhForm {
    Q_OBJECT
public:
    // clock: where stamps come from; tests pass a fake.
    explicit TMainForm(const IClock& clock, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Applies the saved options and state, in a fixed order; runs once after construction.
    void ApplySettings();

    // Puts the language's texts on the window (main_form_language.cpp).
    void Translate() override;
    // Asks the application to end: the loop stops, the window's close handler does not run,
    // and the destructor saves. The quit signals call it.
    void actExitExecute();
    // Exit was asked for; start-up then never enters the loop.
    bool IsTerminating() const { return Terminating; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // The tests' one way in (tests/support/main_form_access.h); they find controls by name.
    friend class TMainFormTestAccess;

    // --- engine (main_form_engine.cpp)
    void actStartExecute();
    void actStopExecute();
    void actLapExecute();
    void btnStartClick();
    void actResetExecute();
    void miMetronomeOnClick();
    void SetRunning(bool running);
    void UpdateDisplay(bool withTick);
    void UpdateActionStates();
    void ColorStartButton();
    QString FormatElapsed(double duration) const;
    void miTimeFormatClick(QAction* sender);
    QString CaptionText() const;

    // --- lifecycle (main_form_lifecycle.cpp)
    void tmrLazySaveSettingsTimer();
    void tmrRecheckAfterShowTimer();
    void pnlTopClick();

    // --- layout (main_form_layout.cpp)
    void pnlTopResize();
    void ChooseRefreshInterval();
    void RefitReadouts();
    void FormResize();
    void UpdateToolbarThresholds();
    void KeepPanelHeights();
    void RestartLazySave();
    void pnlLapsResize();
    void ApplyDpiMetrics();
    // Where a window the program moves itself lands: snapped to the work area's edges and to
    // the other copies' windows. X11 window managers move title-bar drags themselves, so only
    // the program's own placements pass through here.
    QPoint SnapPosition(QPoint proposed) const;
    // The client area in the platform's sense: everything below the menu bar.
    int ClientWidth() const;
    int ClientHeight() const;
    int LapsHeight() const;
    void SetLapsHeight(int height);
    // The laps panel's height the user chose (stored, or by the splitter); the window's
    // growth goes back to the laps panel until it has this height again.
    int WantedLapsHeight() const { return wantedLapsHeight_; }
    void SetWantedLapsHeight(int height);
    // The left edge a tool-bar item has when the bar lays everything out at full width.
    int ToolbarItemLeft(QWidget* item) const;
    // The bar's own margin inside its frame, on either side.
    int ToolbarMargin() const;

    // --- laps list (main_form_laps.cpp): the rules are TLapsList's, which owns lbAlarmView
    TLapsList LapsList;
    int LapIndexOfRow(int row) const;
    void lbAlarmViewDrawItem(QPainter* canvas, int row, const QRect& rowRect, bool selected);
    void lbAlarmViewMouseMove(QPoint pos);
    void lbAlarmViewMouseLeave();
    // True when the press asked for its row's deletion.
    bool lbAlarmViewMouseDown();
    void lbAlarmViewContextPopup(QPoint pos);
    void actDeleteExecute();
    void RepaintRow(int row);
    bool IsOverDeleteButton(const QRect& rowRect) const;

    // --- what the laps tell (main_form_lap_summary.cpp): marks, statistics line, chart
    // The laps changed (a lap, a deletion, a load, a reset, an undo): statistics, marks and
    // chart are worked out again, once per change and never per frame.
    void LapsChanged();
    // A lap taken: the same, from what they told before, at a cost that does not grow with
    // the laps.
    void LapTaken();
    void LapsTold(bool oneMore);
    // The statistics line in the current format and language, fitted to the panel.
    void ShowLapStats();
    // The statistics line and the chart show only where the laps panel has room for them.
    void FitLapSummary();
    TLapMark LapMarkOf(int lapIndex) const;
    QString LapMarkText(TLapMark mark) const;
    void miMarkLapsClick();
    void miShowLapChartClick();
    void ApplyLapChartColors();
    QString LapStatsText() const;
    TLapStats LapStats;
    TLapStatsKeeper lapStatsKeeper_;
    QAction* miMarkLaps;
    QAction* miShowLapChart;
    QLabel* lblLapStats;
    TLapChartView* pbLapChart;

    // --- undo of a reset or a lap deletion (main_form_undo.cpp)
    void actUndoExecute();
    // Keeps what a reset or a deletion is about to take; the reset's run also goes to disk.
    void KeepForUndo(bool reset);
    // Any other change ends the chance to undo (and removes the kept run from disk).
    void DropUndo();
    // At start-up: a run kept on disk by a reset before the end can still be undone while
    // the stopwatch is clear.
    void FindPreviousRun();
    QString PreviousRunFileName() const;
    enum class TUndoKind { None, Reset, Delete, PreviousRunFile };
    TUndoKind undoKind_ = TUndoKind::None;
    TStopwatchSnapshot undoSnapshot_;

    // --- screen readers (main_form_accessible.cpp)
    void CreateAccessibility();
    QString LapRowLabel(const TLapRowTexts& row) const;
    // One announcement per command, once the window is up; none for the stop inside a reset.
    void AnnounceRunning(bool running);
    void AnnounceLap();
    void AnnounceReset();
    // An action's caption without its accelerator mark.
    static QString PlainCaption(const QAction* action);
    std::unique_ptr<TAnnouncer> Announcer;
    bool quietAnnouncements_ = false;

    // --- themes and modes (main_form_theme.cpp)
    bool IsLightTheme() const;
    void SetLightTheme(bool light);
    void ApplyTheme();
    void RefreshSystemSettings();
    void SetFullScreen(bool on);
    void SetStayOnTop(bool on);
    // The main window ceasing to be the active window; leaves full screen on one monitor.
    void FormDeactivate();
    static Qt::WindowFlags StayOnTopFlags(Qt::WindowFlags flags, bool on);
    // What full screen restores: the window's flags (stay on top, tool window), its state
    // (maximised or not) and its normal place.
    Qt::WindowFlags SavedWindowFlags;
    Qt::WindowStates SavedWindowState;
    QRect SavedGeometry;
    // The open and save dialogs take the program's look (not the desktop's native one): the
    // program's theme differs from the desktop's.
    bool StyledDialogs = false;

    // --- saved state and option keys (main_form_state.cpp)
    void SaveStopwatchState();
    // Reads the saved stopwatch back; runs once, after the start-up reset. May start it.
    void LoadStopwatchState();
    // Says once what became of a state left beside a program whose folder cannot be written.
    void TellLeftBehindState();
    void tmrSaveResultsTimer();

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
    void TranslateItems(const TVhLang& L);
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
    // The laps as the spreadsheet file gets them (the save dialog's "Spreadsheet (CSV)").
    TLapCsvValues LapCsvValues() const;
    int chosenFilter_ = 0; // the save dialog's file type the user picked, from 0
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
    void FloatingLoadSettings();
    void FloatingSaveSettings();

    // --- texts and languages (main_form_language.cpp)
    void miLanguage1Click(QAction* sender);

    // --- web actions and screenshots (main_form_web.cpp)
    void actHomePageExecute();
    void actHelpExecute();
    void actDonateExecute();
    void actRateExecute();
    void actBellriseExecute();
    void actOpenWebsiteExecute();
    void actCreateScreenshotsExecute();
    // actOpenWebsite shown exactly when the language's online stopwatch may be offered.
    void ApplyOnlineButton();

    // --- application events and messages (main_form_events.cpp)
    // Obeys a command message when its guards match; anything else is ignored.
    void aeMainMessage(int number, quint32 wParam, quint32 lParam);
    void aeMainShowHint(const QString& hint, bool& canShow, QPoint hintPos);
    void aeMainHint();
    // The one error path: logged in debug mode, shown when the message begins with a blank.
    void aeMainException(const std::exception& error);
    // Errors of saves that run on their own: a failure is shown once, until a write succeeds
    // again; its repeats (every deferred save of an unwritable data folder) go to the log and
    // standard error.
    void ReportSaveError(const std::exception& error);
    void aeMainDeactivate();
    void aeMainSettingChange();
    void ShowTrackingTip(QWidget* owner, QPoint position, const QString& text);
    void HideTrackingTip();
    // Runs a stopwatch command now, or after the one in progress (see TCommandSerializer),
    // stamped with the moment it arrived.
    void Obey(std::function<void()> command);
    // The moment of the command being obeyed; now outside a command.
    TDateTime CommandStamp() const;

    TAppEvents* aeMain = nullptr;
    std::unique_ptr<TTrackingTip> TipWindow;
    TCommandSerializer Commands;
    // The application was asked to end: windows closing now are not the user's choice, and
    // errors are logged and written to standard error instead of waiting on a person.
    bool Terminating = false;

    TStopwatch Watch;
    int TimeFormat = 1;
    QString TimeSeparator = QStringLiteral(":");
    std::atomic<int> RefreshInterval{33};
    bool LightTheme = true;
    bool HighContrast = false;
    bool FullScreen = false;
    bool StayOnTop = false;
    bool StartupDone = false;
    int TextButtonWidthLimit = 382;
    int BellriseButtonWidthLimit = 462;
    const TImageList* ButtonImages = nullptr;

    std::unique_ptr<TTimerThread> RefreshThread;
    // No Qt parent: the floating window has no owner, so the main window owns it here.
    std::unique_ptr<TFloatingForm> FloatingForm;
    // The other running copies (main_form_copies.cpp). Made on first use with the process's
    // channel; tests put their own in before ApplySettings. Goes after the final saves, so
    // this copy's number stays claimed until its state is written.
    std::unique_ptr<TCopies> Copies;
    TCopies& CopiesUnit() const;

    // Actions (alMain)
    QAction* actCopy;
    QAction* actSave;
    QAction* actLoad;
    QAction* actPrint;
    QAction* actExit;
    QAction* actStart;
    QAction* actStop;
    QAction* actLap;
    QAction* actReset;
    QAction* actDelete;
    QAction* actUndo;
    QAction* actOpenWebsite;
    QAction* actHomePage;
    QAction* actHelp;
    QAction* actDonate;
    QAction* actRate;
    QAction* actBellrise;
    QAction* actAutostart;
    QAction* actFullscreen;
    QAction* actChangeTheme;
    QAction* actCreateScreenshots;
    QAction* actAdd; // tbAdd's key

    // Main menu (mmMain) and the laps list's pop-up menu (pmMain)
    QMenu* miFile;
    QMenu* miStopwatch;
    QMenu* miOptions;
    QMenu* miTimeFormat;
    QActionGroup* TimeFormatGroup;
    QAction* miTimeFormatItems[4];
    QAction* miMetronomeOn;
    QAction* miShowFloatingWindow;
    QAction* miStayOnTop;
    QMenu* miLanguage;
    QMenu* miHelps;
    QMenu* pmMain;
    QAction* pmiDelete;

    // Tool bar (tbrMain)
    QToolBar* tbrMain;
    QToolButton* tbCopy;
    QToolButton* tbSave;
    QToolButton* tbOpenWebsite;
    QToolButton* tbPrint;
    QAction* tbSepr1;
    QToolButton* tbChangeTheme;
    QToolButton* tbFullscreen;
    QToolButton* tbAdd;
    QToolButton* tbHomePage;
    QToolButton* tbDonate;
    QToolButton* tbRate;
    QToolButton* tbHelp;
    QAction* tbSeprBellrise;
    QToolButton* tbBellrise;
    QAction* tbBellriseItem; // the tool bar's item holding tbBellrise

    QWidget* pnlTop;
    TReadoutLabel* lblTime;
    TReadoutLabel* lblTimeLap;
    QPushButton* btnStart;
    QPushButton* btnReset;
    QPushButton* btnExitFullScreen;
    QAction* btnResetAction; // what btnReset runs: actReset while stopped, actLap while running
    TSplitterBar* spltMain;
    QWidget* pnlLaps;
    TLapsView* lbAlarmView; // LapsList's view
    QTimer* tmrSaveResults;
    QTimer* tmrLazySaveSettings;
    QTimer* tmrRecheckAfterShow;

    // --- creation and the handlers nobody outside calls
    void FormCreate();
    // Steps of ApplySettings: the store edition's tool bar and Help items; the first start.
    void ShowStoreEditionItems();
    void NoteFirstStart();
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
    void CreateOptionsMenu();
    void CreateToolBar();
    void CreateAddButton();
    void CreateBellriseButton();
    void CreateControls();
    void CreateReadouts();
    void CreateBigButtons();
    void CreateLapsPanel(QWidget* client);
    void SetActionImage(QAction* action, int index);
    void ApplyImages();
    // The big Reset button is enabled as the action it runs.
    void SyncResetButton();
    void ArrangePanels();
    void PlaceReadouts();
    // A rectangle of the readout panel as designed, mirrored when the layout is right to left.
    QRect Visual(const QRect& designed) const;
    void FitReadoutFont();
    void RestartSaveResults();
    // The deferred save's timer, and the route of background save errors to the user.
    void ConnectStateSaving();
    // The saves at the end wait only briefly for a busy lock.
    void PrepareFinalSave();
    // Settings writes that find the lock busy wait in the store and are retried by a timer.
    void DeferBusySettingsWrites();
    void RetrySettingsWrite();
    // The saves of the destructor: the state, then the settings. A failure is said once on
    // standard error, with what it truly costs.
    void FinalSave();
    // A change of the stopwatch that must reach the disk (restarts the deferred save).
    void NoteStateChange();
    // What an ending save's failure costs the user, for its message.
    QString LossAfterFailedSave() const;
    // The journal beside "Data.ini" (core/state_journal.h): every change is appended at once
    // and folded into "Data.ini" by the next save.
    QString JournalPath() const;
    // The hash of this copy's saved stopwatch as "Data.ini" holds it now, its laps' part given.
    quint64 StoredStateHash(quint64 lapHashSum) const;
    // Replays the journal over what "Data.ini" gave and opens it for appending; the number of
    // records replayed.
    int OpenJournal(quint64 storedHash, TSavedStopwatch& saved);
    // Appends a fold point for the save being made; returns its id.
    quint64 MarkFoldPoint();
    void AppendJournal(const TJournalRecord& record);
    // "Data.ini" holds the save whose fold point was journal append number mark.
    // stateHash: none when it could not be worked out (the journal then goes on as it is).
    void StateWritten(const std::shared_ptr<TJournalFile>& journal, quint64 mark,
                      std::optional<quint64> stateHash);
    void NoteLapDeleted(int lapIndex);
    // The next change replaced the laps (loaded results).
    void NoteLapsReplaced();
    // After laps came back whole (a load of results, an undo): shown, and saved as such.
    void ShowReplacedLaps();

    void tbAddClick();
    void miStayOnTopClick();
    void actFullscreenExecute();
    void actChangeThemeExecute();
    void CreateAppEvents();
    // An action whose command waits its turn and still applies when the turn comes.
    void ObeyAction(QAction* action, void (TMainForm::*handler)());
    void CreateFloatingForm();
    void DestroyFloatingForm();
    void CreateFloatingMenuItem(QMenu* menu);
    void StoreFloatingOption();

    // Copies and start at log-on (main_form_copies.cpp).
    void PlaceBesideCopies();
    bool IsAutostartOn() const;
    void actAutostartExecute();
    void AllowCommandMessages();
    // Fills the copy list; this window is in it (marked Own) once it has its tool bar.
    const QList<TCopyWindow>& ListCopyWindows() const;

    void BuildLanguageMenu();

    // Control from outside (main_form_remote.cpp): this copy's object on the session bus.
    void OpenRemoteControl();
    void miGlobalShortcutsClick();
    std::unique_ptr<TRemoteControl> Remote;
    QAction* miGlobalShortcuts = nullptr;

    QHash<QAction*, int> actionImages_;
    int lapsHeight_ = 193;
    int wantedLapsHeight_ = 193;
    bool activeInFullScreen_ = false; // activated since full screen was entered
    // Set in the destructor so that an update handed over late does nothing.
    bool destroying_ = false;
    TStateSaveSchedule* saveSchedule_ = nullptr;
    // The first change since the stopwatch was last saved (0: all saved), and whether laps
    // were taken since.
    TDateTime unsavedSince_ = 0;
    bool lapsUnsaved_ = false;
    qsizetype lapsSeen_ = 0;
    bool lapsReplaced_ = false;
    // Shared with the saves on their way to the file, which flush it before "Data.ini" is written.
    std::shared_ptr<TJournalFile> journal_;
    quint64 journalAppends_ = 0;
    // What each save on its way to the file takes along (unsavedSince_, lapsUnsaved_), oldest first.
    std::deque<std::pair<TDateTime, bool>> unsavedInFlight_;
    // The laps as this window last handed them to the store (which store, which file): unchanged
    // laps are not written again.
    QList<double> storedLaps_;
    std::shared_ptr<TStoredLapHashes> storedLapHashes_; // the writing thread's
    const TAppIni* storedLapsStore_ = nullptr;
    QString storedLapsFile_;
    QTimer* settingsRetry_ = nullptr;
    QElapsedTimer settingsBusySince_;
    QString lastSaveError_;
    quint64 writesAtLastSaveError_ = 0;
    bool settingRunning_ = false;
    std::optional<TDateTime> commandStamp_;
    bool errorShown_ = false; // an error box is open: no second one stacks on it
};
