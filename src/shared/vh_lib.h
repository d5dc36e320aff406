#pragma once
// Utility routines shared with the maker's other products: paths, versions, screens and DPI,
// windows, text, time and colour, sounds, fonts, threads. Logging lives in vh_log.h. The
// desktop services behind these routines (sound, shell, theme, machine facts) are in
// src/platform/ and are swapped there by tests.
#include "core/date_time.h"
#include "core/paths.h"

#include <QColor>
#include <QEventLoop>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>

class QLabel;
class QPainter;
class QWidget;
class TTimerThread;

// --- Unit state, fixed by StartVhLib.

// Nesting depth of the busy cursor.
extern int BusyCount;
// The program folder + "Sounds/Metronome.wav" when that file existed at start-up, else empty.
extern QString MetronomeFile;
// The platform flags. The two version flags gate features every supported desktop has.
extern bool IsWin8OrLater;
extern bool IsWin10OrLater;
extern bool Is64BitWindows;
// Running as the sandboxed store package (a Flatpak).
extern bool IsStoreEdition;

// The unit's start-up, in its fixed order: folders, DEBUG switch, log rotation and summary,
// busy count, metronome file, flags, the desktop's sound output. programFolder is the folder of
// the program file (the platform's ProgramFolder), logFolder where "Log.txt" lives. Needs the
// application object.
void StartVhLib(const QString& programFolder, const QString& logFolder, bool debug);
// Drops the fonts and the sound output; nothing is written.
void StopVhLib();
// Makes the built-in font and sounds reachable under ":/"; StartVhLib does it, tests may too.
void InitVhResources();

// --- Paths and shell.

// JoinPath and WithTrailingSlash are core/paths.h.
// The text before the first separator; the whole text when there is none.
QString TextBefore(const QString& text, const QString& separator);
// The text after the first separator; empty when there is none.
QString TextAfter(const QString& text, const QString& separator);
// Opens a web address (http, https, or the software centre's appstream) or one of our own
// documents (an existing, non-executable .html, .htm, .txt, .png or .ini file) with the
// desktop's handler. Anything else, and any failure, is dropped without a word.
void ShellOpen(const QString& target);
// What ShellOpen would hand to the desktop; an empty address when it refuses the target.
QUrl ShellOpenUrl(const QString& target);

// --- Environment.

// The desktop's preference for light application windows: its colour scheme when it states
// one, otherwise whether the palette is light.
bool AppsUseLightTheme();
// The version compiled into the program, in four parts ("1.2.3.0").
QString GetFileVersion();
// text when not empty, else the file version; one trailing ".0" is removed.
QString GetAppVersion(const QString& text = {});
QString GetProductVersion();

// --- Screens, DPI and windows.

// Logical pixels per inch of the primary screen / 96; 1.0 when none is reported.
double DpiFactor();
double DpiFactorFor(double dotsPerInch);
// n scaled from 96 pixels per inch, halves to even; n itself at 96.
int ScaleDpi(int n);
int ScaleDpiAt(int n, double dotsPerInch);

// Placement rules on a work area, as rectangles (frame geometry).
QRect KeepRectOnArea(QRect rect, const QRect& area);
QRect FitRectToArea(QRect rect, const QRect& area);
QRect CenterRectOnArea(QRect rect, const QRect& area);
// The same for a window on the work area of the screen that holds it. Keep does nothing to
// a maximised or minimised window.
void KeepOnWorkArea(QWidget* form);
void FitToWorkArea(QWidget* form);
void CenterOnWorkArea(QWidget* form);
// The work area of the screen that holds the widget (the primary screen when it has none).
QRect WorkAreaOf(const QWidget* form);

// Sizes the label's font (4 to 1000 points) so its caption fills the label.
void FitLabelFont(QLabel* label, bool heightOnly);
// The point size FitLabelFont gives a font for a caption in a box.
int FittedFontSize(const QFont& font, const QString& caption, QSize box, bool heightOnly);

// Raises and activates a visible window; a window already active is only restored when
// minimised.
void BringWindowToFront(QWidget* window);

void BeginBusy(bool reset = false);
void EndBusy(bool reset = false);

// Waits ms milliseconds while servicing the main thread's events; 0 returns at once. Flags can
// leave keys and clicks for later.
void DelayWithMessages(int ms, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

// Saves a PNG of the window with its frame (of the whole screen without a window). A width or
// height of -1 means the whole window or screen. Throws std::runtime_error when it fails.
void SaveWindowImage(QWidget* form, const QString& fileName, int left = 0, int top = 0, int width = -1,
                     int height = -1);

// Text-format options of the laps painter.
enum TTextFormat : unsigned {
    tfBottom = 1u << 0,
    tfCalcRect = 1u << 1,
    tfCenter = 1u << 2,
    tfEditControl = 1u << 3,
    tfEndEllipsis = 1u << 4,
    tfPathEllipsis = 1u << 5,
    tfExpandTabs = 1u << 6,
    tfExternalLeading = 1u << 7,
    tfLeft = 1u << 8,
    tfModifyString = 1u << 9,
    tfNoClip = 1u << 10,
    tfNoPrefix = 1u << 11,
    tfRight = 1u << 12,
    tfRtlReading = 1u << 13,
    tfSingleLine = 1u << 14,
    tfTop = 1u << 15,
    tfVerticalCenter = 1u << 16,
    tfWordBreak = 1u << 17,
    tfHidePrefix = 1u << 18,
    tfNoFullWidthCharBreak = 1u << 19,
    tfPrefixOnly = 1u << 20,
    tfTabStop = 1u << 21,
    tfWordEllipsis = 1u << 22,
    tfComposited = 1u << 23,
};
using TTextFormats = unsigned;
// Draws text into rect; with tfCalcRect nothing is drawn and rect becomes the text's bounds.
void DrawTextInRect(QPainter& canvas, QRect& rect, const QString& text, TTextFormats formats);
// The Qt alignment and text flags of a set of text formats.
int TextFormatFlags(TTextFormats formats);

// --- Text, time and colour.

// The time of day of a stamp as "hh:nn:ss.zzz", each ":" the system's time separator.
QString TimeToText(TDateTime t);
QString TimeToTextIn(TDateTime t, const QString& timeSeparator);
// "hh:nn:ss.zzz" (or "nn:ss.zzz") as a time of day in days; 0 for anything malformed.
TDateTime TextToTime(const QString& text);
// Black on a light colour, white on a dark one.
QColor ContrastColor(const QColor& color);

// --- Sounds.

// The metronome's tick: Sounds/Metronome.wav beside the program, else the built-in one.
QUrl MetronomeUrl(const QString& metronomeFile);
QUrl SilenceUrl();
// The path of Sounds/Metronome.wav in folder when that file exists, else empty.
QString FindMetronomeFile(const QString& programFolder);
// Asynchronous; they return at once.
void PlayMetronome();
void PlaySilence();
// Makes the desktop's sound output now, so that the metronome's first tick does not wait for it.
void PrepareSound();

// --- Fonts.

// The face name of the embedded digits font.
QString DigitsFontName();
// Registers an embedded font (by its resource name, e.g. "A_DIGITS") for this process; true
// when at least one face was added.
bool LoadResourceFont(const QString& resourceName);
void UnloadResourceFonts();

// --- Threads.

// Asks the thread to end without waiting; nothing for a null thread.
void StopThread(TTimerThread* thread);
