#include "platform/data_folder.h"

#include "core/paths.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

QString ChooseDataFolder(const QString& programFolder, bool portable, const QString& configHome)
{
    if (portable && !programFolder.isEmpty())
        return WithTrailingSlash(programFolder);
    QString base = configHome;
    if (base.isEmpty())
        base = WithTrailingSlash(QDir::homePath()) + QStringLiteral(".config/");
    return WithTrailingSlash(base) + QStringLiteral("tickwell/");
}

bool IsFolderWritable(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    return !path.isEmpty() && ::access(path.constData(), W_OK | X_OK) == 0;
}

QString DataFolder()
{
    static const QString folder = [] {
        const QString program = ProgramFolder();
        // XDG: a relative XDG_CONFIG_HOME is invalid and is ignored.
        QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (!QDir::isAbsolutePath(configHome))
            configHome.clear();
        // Root may write to /usr/bin; an installed program still keeps its files per user.
        const bool portable = IsFolderWritable(program) && !IsInstalledLayout(program);
        const QString chosen = ChooseDataFolder(program, portable, configHome);
        if (chosen != program)
            QDir().mkpath(chosen);
        return chosen;
    }();
    return folder;
}
