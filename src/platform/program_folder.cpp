/*
 * Finds the running program's folder, from the application object when one exists and otherwise
 * from the kernel's link to the program file, and looks for its data folders beside it or in an
 * installed share tree.
 */
#include "platform/program_folder.h"

#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString ProgramFolder()
{
    QString folder;
    if (QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
    else // The units start before the application object; the kernel knows the program file.
        folder = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
    // The last resort when both give nothing: the working folder.
    if (folder.isEmpty())
        folder = QDir::currentPath();
    return WithTrailingSlash(folder);
}

namespace {

QString InstalledDataRoot(const QString& programFolder)
{
    // For "/usr/bin/" this gives "/usr/share/tickwell/".
    return QDir::cleanPath(WithTrailingSlash(programFolder) + QStringLiteral("../share/tickwell")) + u'/';
}
} // namespace

QString FindDataFolder(const QString& name, const QString& programFolder)
{
    const QString beside = WithTrailingSlash(programFolder) + name + u'/';
    if (QFileInfo(beside).isDir())
        return beside;
    const QString installed = InstalledDataRoot(programFolder) + name + u'/';
    return QFileInfo(installed).isDir() ? installed : beside;
}

bool IsInstalledLayout(const QString& programFolder)
{
    // A Langs folder beside the program rules out the installed layout, even when the share tree
    // also exists.
    return !QFileInfo(WithTrailingSlash(programFolder) + QStringLiteral("Langs")).isDir() &&
           QFileInfo(InstalledDataRoot(programFolder)).isDir();
}
