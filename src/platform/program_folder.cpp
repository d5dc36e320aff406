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

QString FindDataFolder(const QString& name, const QString& programFolder)
{
    const QString base = programFolder.endsWith(u'/') ? programFolder : programFolder + u'/';
    const QString beside = base + name + u'/';
    if (QFileInfo(beside).isDir())
        return beside;
    const QString installed = QDir::cleanPath(base + QStringLiteral("../share/tickwell/") + name) + u'/';
    return QFileInfo(installed).isDir() ? installed : beside;
}
