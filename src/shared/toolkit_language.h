#pragma once
// What Qt itself shows in the chosen language: its own texts (the file dialogs, the context
// menus of text fields, the buttons of its message boxes) from Qt's catalogues, and the
// layout direction. The program's own texts come from its language files, never from here.
#include <QLocale>

// Qt's catalogue for locale is put in place of the one before (none for English, or when the
// catalogue is not installed), and the application's layout direction follows the language.
void ApplyToolkitLanguage(const QLocale& locale);

// The folder Qt's catalogues are read from ("qtbase_de.qm"); tests point it elsewhere.
void SetToolkitTranslationsFolder(const QString& folder);

// Whether Qt's catalogue for the language in use was found.
bool ToolkitTranslationLoaded();
