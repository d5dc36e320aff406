// The routines of VhLib that need no window system: paths, versions, DPI and placement maths,
// text, time and colour.
#include "shared/vh_lib.h"

#include "core/time_text.h"
#include "platform/desktop_theme.h"
#include "platform/program_folder.h"
#include "platform/shell_open.h"

#include <QFileInfo>
#include <QLocale>
#include <cmath>

#ifndef TICKWELL_VERSION
#error "TICKWELL_VERSION comes from the CMake project version"
#endif

QString TextBefore(const QString& text, const QString& separator)
{
    // Only the first occurrence counts, so TextBefore("a=b=c", "=") gives "a".
    const qsizetype i = text.indexOf(separator);
    return i < 0 ? text : text.left(i);
}

QString TextAfter(const QString& text, const QString& separator)
{
    const qsizetype i = text.indexOf(separator);
    // This skips the separator's own length, so TextAfter("a=b=c", "=") gives "b=c".
    return i < 0 ? QString() : text.mid(i + separator.size());
}

QUrl ShellOpenUrl(const QString& target)
{
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty())
        return {};
    // StrictMode makes a malformed address invalid instead of repairing it. Such an address fails
    // both web checks below and is then tried as a file path.
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        return url.host().isEmpty() ? QUrl() : url;
    if (url.isValid() && scheme == QLatin1String("appstream"))
        return url;
    // Only documents the program writes itself; never a program, script or launcher.
    const QString path = scheme == QLatin1String("file") ? url.toLocalFile() : trimmed;
    const QFileInfo info(path);
    // Relative paths, folders, missing files and anything with execute permission are refused.
    if (!info.isAbsolute() || !info.isFile() || info.isExecutable())
        return {};
    static const QStringList documents = {QStringLiteral("html"), QStringLiteral("htm"),
                                          QStringLiteral("txt"), QStringLiteral("png"),
                                          QStringLiteral("ini")};
    // Only the last suffix is checked, in lower case. "Notes.TXT" passes, and "a.tar.txt" counts
    // as "txt".
    if (!documents.contains(info.suffix().toLower()))
        return {};
    // A plain path comes back as a file: URL of its absolute path, so the desktop handler always
    // gets an address.
    return QUrl::fromLocalFile(info.absoluteFilePath());
}

void ShellOpen(const QString& target)
{
    const QUrl url = ShellOpenUrl(target);
    // An empty URL marks a refused target. Nothing is opened and nothing is reported.
    if (!url.isEmpty())
        ShellOpenService().Open(url);
}

bool AppsUseLightTheme()
{
    IDesktopTheme& theme = DesktopTheme();
    // A colour scheme stated by the desktop wins. The palette decides only when the desktop states
    // neither preference.
    switch (theme.ColorScheme()) {
    case TColorScheme::PreferDark:
        return false;
    case TColorScheme::PreferLight:
        return true;
    default:
        return theme.PaletteIsLight();
    }
}

QString GetFileVersion()
{
    QStringList parts = QStringLiteral(TICKWELL_VERSION).split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    return parts.join(QLatin1Char('.'));
}

QString GetAppVersion(const QString& text)
{
    QString version = text.isEmpty() ? GetFileVersion() : text;
    if (version.endsWith(QLatin1String(".0")))
        version.chop(2);
    return version;
}

QString GetProductVersion()
{
    return QStringLiteral(TICKWELL_VERSION);
}

double DpiFactorFor(double dotsPerInch)
{
    // A zero or negative reading counts as 96, giving 1.0. A reading of 144 gives 1.5.
    return dotsPerInch > 0 ? dotsPerInch / 96.0 : 1.0;
}

int ScaleDpiAt(int n, double dotsPerInch)
{
    // With n = 5 at 144 DPI the product is 7.5, which rounds to 8. With n = 3 it is 4.5, which
    // rounds to 4.
    if (dotsPerInch == 96.0 || dotsPerInch <= 0)
        return n;
    // The default rounding mode sends halves to the even neighbour.
    return static_cast<int>(std::nearbyint(n * dotsPerInch / 96.0));
}

QRect KeepRectOnArea(QRect rect, const QRect& area)
{
    // Right and bottom are pulled in first, then left and top are pushed out, so a rectangle
    // larger than the area ends at the area's left and top. In an area 1000 wide, x = 900 with
    // width 300 moves to x = 700.
    if (rect.x() + rect.width() > area.x() + area.width())
        rect.moveLeft(area.x() + area.width() - rect.width());
    if (rect.y() + rect.height() > area.y() + area.height())
        rect.moveTop(area.y() + area.height() - rect.height());
    if (rect.x() < area.x())
        rect.moveLeft(area.x());
    if (rect.y() < area.y())
        rect.moveTop(area.y());
    return rect;
}

QRect FitRectToArea(QRect rect, const QRect& area)
{
    // This only shrinks and leaves the position alone. A caller that needs the rectangle inside
    // the area still has to keep it there.
    if (area.height() < rect.height())
        rect.setHeight(area.height());
    if (area.width() < rect.width())
        rect.setWidth(area.width());
    return rect;
}

QRect CenterRectOnArea(QRect rect, const QRect& area)
{
    // Integer division truncates toward zero, also for a window larger than the area.
    rect.moveTop(area.y() + (area.height() - rect.height()) / 2);
    // With area x 0, width 1000 and rectangle width 1200, the result is (0 - 200) / 2 = -100.
    rect.moveLeft(area.x() + (area.width() - rect.width()) / 2);
    return rect;
}

QString TimeToTextIn(TDateTime t, const QString& timeSeparator)
{
    return ::TimeToText(t, timeSeparator); // core/time_text: one implementation for the program
}

QString TimeToText(TDateTime t)
{
    // The separator comes from the desktop's locale, not from the loaded language.
    return TimeToTextIn(t, LocaleTimeSeparator(QLocale::system()));
}

TDateTime TextToTime(const QString& text)
{
    return ::TextToTime(QStringView(text));
}

QColor ContrastColor(const QColor& color)
{
    const QColor c = color.toRgb();
    // Darkness runs from 0 to 255. Pure red gives 0.33·255 + 0.11·255 ≈ 112, below 127, so black.
    // Pure blue gives ≈ 227, so white.
    const double darkness = 0.56 * (255 - c.red()) + 0.33 * (255 - c.green()) + 0.11 * (255 - c.blue());
    return std::nearbyint(darkness) < 127 ? QColor(Qt::black) : QColor(Qt::white);
}

QUrl MetronomeUrl(const QString& metronomeFile)
{
    // An empty name selects the tick built into the program's resources.
    if (!metronomeFile.isEmpty())
        return QUrl::fromLocalFile(metronomeFile);
    return QUrl(QStringLiteral("qrc:/sounds/metronome.wav"));
}

QUrl SilenceUrl()
{
    return QUrl(QStringLiteral("qrc:/sounds/silence.wav"));
}

QString FindMetronomeFile(const QString& programFolder)
{
    // The folder text is joined to the file name without a separator, so FindDataFolder's result
    // must already end with one.
    const QString path =
        FindDataFolder(QStringLiteral("Sounds"), programFolder) + QStringLiteral("Metronome.wav");
    // Only an existing regular file counts; a folder of that name gives an empty result.
    return QFileInfo(path).isFile() ? path : QString();
}

QString DigitsFontName()
{
    return QStringLiteral("a_Digits");
}
