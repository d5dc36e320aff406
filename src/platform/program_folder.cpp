#include "platform/program_folder.h"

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
    if (folder.isEmpty())
        folder = QDir::currentPath();
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

namespace {
QString WithSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString InstalledDataRoot(const QString& programFolder)
{
    return QDir::cleanPath(WithSlash(programFolder) + QStringLiteral("../share/tickwell")) + u'/';
}
} // namespace

QString FindDataFolder(const QString& name, const QString& programFolder)
{
    const QString beside = WithSlash(programFolder) + name + u'/';
    if (QFileInfo(beside).isDir())
        return beside;
    const QString installed = InstalledDataRoot(programFolder) + name + u'/';
    return QFileInfo(installed).isDir() ? installed : beside;
}

bool IsInstalledLayout(const QString& programFolder)
{
    return !QFileInfo(WithSlash(programFolder) + QStringLiteral("Langs")).isDir() &&
           QFileInfo(InstalledDataRoot(programFolder)).isDir();
}
