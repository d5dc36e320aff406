// The routines of VhLib that work on windows, the screen, fonts and sounds, and the unit's
// start-up and shut-down.
#include "shared/vh_lib.h"

#include "core/font_fit.h"
#include "core/timer_thread.h"
#include "platform/sound.h"
#include "platform/system_info.h"
#include "shared/vh_log.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <limits>
#include <memory>
#include <stdexcept>

// BeginBusy raises it and EndBusy lowers it. EndBusy never takes it below zero.
int BusyCount = 0;
QString MetronomeFile;
// StartVhLib sets both version flags to true whatever the system reports.
bool IsWin8OrLater = true;
bool IsWin10OrLater = true;
bool Is64BitWindows = false;
bool IsStoreEdition = false;

// Outside any namespace, as the resource initialiser requires.
void InitVhResources()
{
    // A function-local static runs the registration once, however many callers arrive: StartVhLib,
    // LoadResourceFont or tests.
    static const bool done = [] {
        Q_INIT_RESOURCE(shared);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {
// The desktop's sound output, made when a sound is first asked for or ahead of the metronome's
// first tick (PrepareSound): asking the audio server costs start-up time and memory that a
// stopwatch without sounds never needs.
class TOnDemandSound final : public ISoundService {
public:
    explicit TOnDemandSound(QString metronomeFile) : metronomeFile_(std::move(metronomeFile)) {}
    // The real output is made on first use and reused afterwards. Its log lines go into the
    // program log.
    ISoundService& Output()
    {
        if (!output_)
            output_ = CreateSystemSoundService(MetronomeUrl(metronomeFile_), SilenceUrl(),
                                               [](const QString& line) { WriteLog(line); });
        return *output_;
    }
    // Every call goes through Output, so whichever call comes first pays the creation cost.
    void PlayMetronome() override { Output().PlayMetronome(); }
    void PlaySilence() override { Output().PlaySilence(); }
    void Beep(int frequencyHz, int durationMs) override { Output().Beep(frequencyHz, durationMs); }

private:
    QString metronomeFile_;
    std::unique_ptr<ISoundService> output_;
};

// The sound registry holds only a raw pointer to this object. StopVhLib therefore unregisters it
// before freeing it.
std::unique_ptr<TOnDemandSound> systemSound;
// These ids are returned by addApplicationFontFromData and kept so that UnloadResourceFonts can
// remove the fonts again.
QList<int> fontIds;
bool busyCursorShown = false;

// The flag makes nested busy calls push the override cursor only once and pop it only once.
// Without a GUI application nothing happens.
void ShowBusyCursor(bool show)
{
    if (!qGuiApp || show == busyCursorShown)
        return;
    if (show)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
    busyCursorShown = show;
}
} // namespace

void StartVhLib(const QString& programFolder, const QString& logFolder, bool debug)
{
    InitVhResources();
    DebugMode = debug;
    // An empty log folder means the log goes beside the program. The folder is set before rotating
    // and writing the summary, so both land in it.
    SetLogFolder(logFolder.isEmpty() ? programFolder : logFolder);
    RotateLogs();
    LogLines.clear();
    LogSystemInfo();
    BusyCount = 0;
    fontIds.clear();
    MetronomeFile = FindMetronomeFile(programFolder);
    Is64BitWindows = Is64BitOs();
    IsWin8OrLater = true;
    IsWin10OrLater = true;
    IsStoreEdition = InFlatpakSandbox();
    // The on-demand sound is installed only when a GUI application exists. Otherwise the current
    // service stays in place.
    if (qGuiApp) {
        systemSound = std::make_unique<TOnDemandSound>(MetronomeFile);
        SetSoundService(systemSound.get());
    }
}

void StopVhLib()
{
    UnloadResourceFonts();
    // The service is cleared only while it is still ours, so a service swapped in by tests is left
    // alone.
    if (systemSound && &SoundService() == systemSound.get())
        SetSoundService(nullptr);
    systemSound.reset();
    LogLines.clear();
}

double DpiFactor()
{
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    // With no application or no screen the reading is 0, so the factor is 1.0.
    return DpiFactorFor(screen ? screen->logicalDotsPerInch() : 0);
}

int ScaleDpi(int n)
{
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    // The fallback of 96 returns n unchanged when there is no screen.
    return ScaleDpiAt(n, screen ? screen->logicalDotsPerInch() : 96.0);
}

QRect WorkAreaOf(const QWidget* form)
{
    QScreen* screen = form ? form->screen() : nullptr;
    // For a top-level window, the screen under the frame's centre wins. A window dragged mostly
    // onto another monitor therefore uses that monitor's area.
    if (form && form->isWindow()) {
        if (QScreen* at = QGuiApplication::screenAt(form->frameGeometry().center()))
            screen = at;
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all the result is an empty rectangle.
    return screen ? screen->availableGeometry() : QRect();
}

void KeepOnWorkArea(QWidget* form)
{
    if (!form || form->isMaximized() || form->isMinimized())
        return;
    const QRect frame = form->frameGeometry();
    const QRect kept = KeepRectOnArea(frame, WorkAreaOf(form));
    // The window is moved only when its position actually changes.
    if (kept.topLeft() != frame.topLeft())
        form->move(kept.topLeft());
}

void FitToWorkArea(QWidget* form)
{
    if (!form)
        return;
    const QRect frame = form->frameGeometry();
    const QRect fitted = FitRectToArea(frame, WorkAreaOf(form));
    if (fitted.size() != frame.size())
        form->resize(form->size() - (frame.size() - fitted.size()));
}

void CenterOnWorkArea(QWidget* form)
{
    if (!form)
        return;
    form->move(CenterRectOnArea(form->frameGeometry(), WorkAreaOf(form)).topLeft());
}

int FittedFontSize(const QFont& font, const QString& caption, QSize box, bool heightOnly)
{
    // An empty caption is measured as "gW", which has a descender and a wide letter.
    const QString sample = caption.isEmpty() ? QStringLiteral("gW") : caption;
    int width = box.width();
    if (font.italic())
        width -= width / 5;
    // Fitting the height only: no text is this wide, so the width never binds.
    const qreal widthLimit = heightOnly ? std::numeric_limits<qreal>::max() : width;
    const int start =
        font.pointSize() > 0 ? font.pointSize() : qMax(MinFontPoints, qRound(font.pointSizeF()));
    QFont probe = font;
    // FitFontPoints tries point sizes through this callback, which measures the sample's advance
    // and line height at each size.
    return FitFontPoints(start, widthLimit, box.height(), [&](int size) {
        probe.setPointSize(size);
        const QFontMetricsF fm(probe);
        return QSizeF(fm.horizontalAdvance(sample), fm.height());
    });
}

void FitLabelFont(QLabel* label, bool heightOnly)
{
    if (!label)
        return;
    QFont font = label->font();
    font.setPointSize(FittedFontSize(font, label->text(), label->size(), heightOnly));
    label->setFont(font);
}

void BringWindowToFront(QWidget* window)
{
    if (!window)
        return;
    window = window->window();
    // A window that is already active is only restored from minimised; it is not raised again.
    if (window->isActiveWindow()) {
        if (window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        return;
    }
    // Hidden windows stay hidden.
    if (!window->isVisible())
        return;
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

void BeginBusy(bool reset)
{
    // Reset starts the nesting at one and discards any earlier calls that were never ended.
    BusyCount = reset ? 1 : BusyCount + 1;
    ShowBusyCursor(true);
}

void EndBusy(bool reset)
{
    // Extra EndBusy calls stop at zero. The cursor is restored only when the count reaches zero.
    BusyCount = reset ? 0 : qMax(0, BusyCount - 1);
    if (BusyCount == 0)
        ShowBusyCursor(false);
}

void DelayWithMessages(int ms, QEventLoop::ProcessEventsFlags flags)
{
    if (ms <= 0)
        return;
    // For ms = 50 the loop services events for at most 1 ms, then sleeps 1 ms, until 50 ms have
    // passed. The total wait can run slightly over.
    QDeadlineTimer deadline(ms);
    do {
        QCoreApplication::processEvents(flags, 1);
        if (!deadline.hasExpired())
            QThread::msleep(1);
    } while (!deadline.hasExpired());
}

void SaveWindowImage(QWidget* form, const QString& fileName, int left, int top, int width, int height)
{
    QPixmap image;
    if (form) {
        form = form->window();
        const QRect frame = form->frameGeometry();
        const int w = width < 0 ? frame.width() : width;
        const int h = height < 0 ? frame.height() : height;
        // Platforms that cannot read the screen (offscreen, Wayland) give the window's own
        // drawing instead, without the frame.
        const QString platform = QGuiApplication::platformName();
        const bool readsScreen =
            platform != QLatin1String("offscreen") && !platform.startsWith(QLatin1String("wayland"));
        if (QScreen* screen = form->screen(); screen && readsScreen)
            image = screen->grabWindow(0, frame.x() + left, frame.y() + top, w, h);
        // The window's own drawing is used when the screen grab is null or not w × h in device
        // pixels. At a ratio of 2, a 400 × 300 request expects 800 × 600.
        if (image.isNull() || image.size() != QSize(w, h) * image.devicePixelRatio())
            image = form->grab(QRect(left, top, w, h));
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect all = screen->geometry();
        // Without a window the whole primary screen is grabbed, with the offsets taken from its
        // origin.
        image = screen->grabWindow(0, all.x() + left, all.y() + top, width < 0 ? all.width() : width,
                                   height < 0 ? all.height() : height);
    }
    // An empty picture and a failed write both throw, with the file name in the message.
    if (image.isNull() || !image.save(fileName, "PNG"))
        throw std::runtime_error(" Cannot save the picture " + fileName.toStdString());
}

int TextFormatFlags(TTextFormats formats)
{
    int flags = 0;
    // Centre beats Right, and Left is the default even without tfLeft. The vertical flags follow
    // the same order: centre, then bottom, then top.
    if (formats & tfCenter)
        flags |= Qt::AlignHCenter;
    else if (formats & tfRight)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    if (formats & tfVerticalCenter)
        flags |= Qt::AlignVCenter;
    else if (formats & tfBottom)
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    if (formats & tfSingleLine)
        flags |= Qt::TextSingleLine;
    if (formats & tfWordBreak)
        flags |= Qt::TextWordWrap;
    if (formats & tfExpandTabs)
        flags |= Qt::TextExpandTabs;
    if (formats & tfNoClip)
        flags |= Qt::TextDontClip;
    // tfHidePrefix beats tfNoPrefix. With neither flag, "&" marks an underlined mnemonic.
    if (formats & tfHidePrefix)
        flags |= Qt::TextHideMnemonic;
    else if (!(formats & tfNoPrefix))
        flags |= Qt::TextShowMnemonic;
    return flags;
}

void DrawTextInRect(QPainter& canvas, QRect& rect, const QString& text, TTextFormats formats)
{
    const int flags = TextFormatFlags(formats);
    QString shown = text;
    // Any of the three ellipsis flags shortens the text to the rectangle's width. The path flag
    // cuts the middle; the other two cut the end.
    if (formats & (tfEndEllipsis | tfWordEllipsis | tfPathEllipsis)) {
        const Qt::TextElideMode mode = (formats & tfPathEllipsis) ? Qt::ElideMiddle : Qt::ElideRight;
        shown = canvas.fontMetrics().elidedText(text, mode, rect.width());
    }
    // Measuring comes after shortening, so the bounds returned match the text as it would be
    // drawn.
    if (formats & tfCalcRect) {
        rect = canvas.boundingRect(rect, flags, shown);
        return;
    }
    // Save and restore keep the direction and clip changes to this one call.
    canvas.save();
    if (formats & tfRtlReading)
        canvas.setLayoutDirection(Qt::RightToLeft);
    if (!(formats & tfNoClip))
        canvas.setClipRect(rect, Qt::IntersectClip);
    canvas.drawText(rect, flags, shown);
    canvas.restore();
}

void PlayMetronome()
{
    SoundService().PlayMetronome();
}

void PlaySilence()
{
    SoundService().PlaySilence();
}

void PrepareSound()
{
    // The output is built ahead of time only while the on-demand service is the active one.
    if (systemSound && &SoundService() == systemSound.get())
        systemSound->Output();
}

bool LoadResourceFont(const QString& resourceName)
{
    // Only letters, digits and underscores are accepted, so the resource path cannot gain
    // separators or dots.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!plainName.match(resourceName).hasMatch())
        return false;
    InitVhResources();
    // The name is lower-cased, so "A_DIGITS" opens ":/fonts/a_digits.ttf".
    QFile file(QStringLiteral(":/fonts/") + resourceName.toLower() + QStringLiteral(".ttf"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    if (id < 0)
        return false;
    // The id is recorded even when no family was added, so the font is still removed at unload.
    fontIds << id;
    return !QFontDatabase::applicationFontFamilies(id).isEmpty();
}

void UnloadResourceFonts()
{
    for (const int id : std::as_const(fontIds))
        QFontDatabase::removeApplicationFont(id);
    fontIds.clear();
}

void StopThread(TTimerThread* thread)
{
    // A null thread is allowed and ignored.
    if (thread)
        thread->StopThread();
}
