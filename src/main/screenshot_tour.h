#pragma once
// The developer's screenshots: for every shipped language the main window in the light and the
// night theme and the floating window, as PNG files in a folder that must exist already. It
// only drives the windows it is given; the pictures are SaveWindowImage's (shared/vh_lib.h).
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

struct TScreenshotTour {
    QWidget* MainWindow = nullptr;
    QWidget* FloatingWindow = nullptr;
    std::function<void(bool light)> SetLightTheme;
    QString Folder;     // ends in "/"
    int SettleMs = 500; // time the windows get to repaint before each picture
};

// "Ravelin/Screenshots/Tikwel/" in the user's home folder.
QString ScreenshotFolder();
// The languages in the order they are taken.
QStringList ScreenshotLanguageCodes();
// "" for English, "-nl" for "du", "-br" for "pt", "-kr" for "ko", else "-" + code.
QString ScreenshotSuffix(const QString& code);

// Takes the pictures when the folder exists (false, and no sound, when it does not). Ends in
// English and the light theme whatever happens; a picture that cannot be saved throws.
bool CreateScreenshots(const TScreenshotTour& tour);
