/*
 * Keeps at most one Qt translator for Qt's own texts installed. ApplyToolkitLanguage removes the
 * current translator, loads the qtbase catalogue for a non-English locale from the override folder
 * or from Qt's translations path, and sets the layout direction.
 */
#include "shared/toolkit_language.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace {
QString& FolderOverride()
{
    static QString folder;
    return folder;
}

std::unique_ptr<QTranslator>& Installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}
} // namespace

void SetToolkitTranslationsFolder(const QString& folder)
{
    FolderOverride() = folder;
}

bool ToolkitTranslationLoaded()
{
    return Installed() != nullptr;
}

void ApplyToolkitLanguage(const QLocale& locale)
{
    // Translators can be installed only once an application object exists.
    if (!QCoreApplication::instance())
        return;
    // The previous catalogue is removed first, so catalogues from two languages never stack.
    if (Installed()) {
        QCoreApplication::removeTranslator(Installed().get());
        Installed().reset();
    }
    if (locale.language() != QLocale::English) {
        const QString folder = FolderOverride().isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                                          : FolderOverride();
        auto translator = std::make_unique<QTranslator>();
        // When no qtbase file for the locale is found in the folder, nothing is installed and
        // ToolkitTranslationLoaded returns false.
        if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator.get());
            Installed() = std::move(translator);
        }
    }
    // This is also set for English, so leaving a right-to-left language restores left-to-right.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setLayoutDirection(locale.textDirection());
}
