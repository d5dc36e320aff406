#include "main/screenshot_tour.h"

#include "core/paths.h"
#include "platform/sound.h"
#include "platform/system_language.h"
#include "shared/toolkit_language.h"
#include "shared/vh_languages.h"
#include "shared/vh_lib.h"

#include <QDir>
#include <QWidget>

namespace {
void SwitchLanguage(const QString& code)
{
    if (!VhLang)
        return;
    // The menus' accelerators follow the language identifier, as for a user of that language.
    for (const TVhLangListItem& entry : VhLangList)
        if (entry.Code == code)
            VhLangId = entry.LangId;
    VhLang->LoadLanguage(code);
    // Arabic's pictures are right to left, with Qt's own texts, as its users see them.
    ApplyToolkitLanguage(LocaleFromLangId(static_cast<quint16>(VhLangId)));
    VhLang->ApplyLanguage();
}

// Whatever happens inside, the tour ends in English, light, with the floating window as it was.
class TTourEnd {
public:
    TTourEnd(const TScreenshotTour& tour, bool floatingWasVisible)
        : tour_(tour), floating_(floatingWasVisible), langId_(VhLangId)
    {
    }
    ~TTourEnd()
    {
        SwitchLanguage(QStringLiteral("en"));
        VhLangId = langId_;
        if (tour_.SetLightTheme)
            tour_.SetLightTheme(true);
        if (tour_.FloatingWindow && !floating_)
            tour_.FloatingWindow->hide();
    }
    TTourEnd(const TTourEnd&) = delete;
    TTourEnd& operator=(const TTourEnd&) = delete;

private:
    const TScreenshotTour& tour_;
    bool floating_;
    int langId_;
};
} // namespace

QString ScreenshotFolder()
{
    return QDir::homePath() + QStringLiteral("/Ravelin/Screenshots/Tikwel/");
}

QStringList ScreenshotLanguageCodes()
{
    return {"ar", "cn", "cz", "de", "dk", "du", "en", "es", "fi", "fr", "gr", "hu",
            "it", "jp", "ko", "no", "pl", "pt", "ru", "se", "tr", "tw", "ua"};
}

QString ScreenshotSuffix(const QString& code)
{
    if (code == QLatin1String("en"))
        return {};
    if (code == QLatin1String("du"))
        return QStringLiteral("-nl");
    if (code == QLatin1String("pt"))
        return QStringLiteral("-br");
    if (code == QLatin1String("ko"))
        return QStringLiteral("-kr");
    return u'-' + code;
}

bool CreateScreenshots(const TScreenshotTour& tour)
{
    if (!tour.MainWindow || !QDir(tour.Folder).exists())
        return false;
    SoundService().Beep(600, 500);
    DelayWithMessages(1000); // the tone, then the pause
    const bool floatingWasVisible = tour.FloatingWindow && tour.FloatingWindow->isVisible();
    {
        TTourEnd end(tour, floatingWasVisible);
        const QString folder = WithTrailingSlash(tour.Folder);
        for (const QString& code : ScreenshotLanguageCodes()) {
            SwitchLanguage(code);
            const QString suffix = ScreenshotSuffix(VhLang ? VhLang->Code : code);
            // Qt paints later than the language change; a grab of the screen needs the new pixels.
            DelayWithMessages(tour.SettleMs);
            SaveWindowImage(tour.MainWindow,
                            folder + QStringLiteral("stopwatch") + suffix + QStringLiteral(".png"));
            if (tour.SetLightTheme)
                tour.SetLightTheme(false);
            DelayWithMessages(tour.SettleMs);
            SaveWindowImage(tour.MainWindow,
                            folder + QStringLiteral("stopwatch") + suffix + QStringLiteral("-dark.png"));
            if (tour.SetLightTheme)
                tour.SetLightTheme(true);
            if (tour.FloatingWindow) {
                // A hidden window has no picture to take.
                tour.FloatingWindow->show();
                DelayWithMessages(tour.SettleMs);
                SaveWindowImage(tour.FloatingWindow,
                                folder + QStringLiteral("floating") + suffix + QStringLiteral(".png"));
            }
        }
    }
    SoundService().Beep(440, 500);
    DelayWithMessages(500);
    SoundService().Beep(300, 500);
    DelayWithMessages(500);
    return true;
}
