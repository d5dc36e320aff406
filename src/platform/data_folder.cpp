#include "platform/data_folder.h"

#include "core/paths.h"
#include "platform/file_store.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace {
TDataFolderNotice notice;

// A journal of a million laps is some 46 MB; the store's own cap would refuse it.
constexpr qint64 MaxCarriedFileSize = 512LL * 1024 * 1024;

QString StateFile(const QString& folder)
{
    return folder + QStringLiteral("Data.ini");
}

// The program folder the state in folder was carried from; empty when none.
QString CarriedFrom(const QString& folder)
{
    QByteArray origin;
    try {
        if (!ReadWholeFile(folder + QLatin1String(CarriedStateMark), origin, 64 * 1024))
            return {};
    } catch (const EFileError&) {
        return {};
    }
    return QString::fromUtf8(origin).trimmed();
}

bool NewerThan(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    return fa.exists() && (!fb.exists() || fa.lastModified() > fb.lastModified());
}

// "Data.ini" last, under its lock: a copy that stops half-way leaves the old state in force.
void CopyState(const QString& from, const QString& to)
{
    const QStringList others = QDir(from).entryList(
        {QStringLiteral("Data.ini*.journal"), QStringLiteral("*Previous run.txt")}, QDir::Files);
    TFileLock lock(StateFile(to) + QStringLiteral(".lock"), 2000);
    QByteArray bytes;
    for (const QString& name : others)
        if (ReadWholeFile(from + name, bytes, MaxCarriedFileSize))
            WriteFileAtomically(to + name, bytes);
    if (ReadWholeFile(StateFile(from), bytes))
        WriteFileAtomically(StateFile(to), bytes);
}
} // namespace

TLeftBehind CarryLeftBehindState(const QString& programFolder, const QString& fallbackFolder)
{
    if (!QFileInfo(StateFile(programFolder)).isFile() || programFolder == fallbackFolder)
        return TLeftBehind::None;
    const bool ours = CarriedFrom(fallbackFolder) == programFolder;
    if (QFileInfo::exists(StateFile(fallbackFolder))) {
        if (!ours)
            return TLeftBehind::OtherKept;
        if (!NewerThan(StateFile(programFolder), StateFile(fallbackFolder)))
            return TLeftBehind::None;
    }
    try {
        // The mark first: a state that arrives only in part is still known as this folder's.
        WriteFileAtomically(fallbackFolder + QLatin1String(CarriedStateMark), programFolder.toUtf8());
        CopyState(programFolder, fallbackFolder);
    } catch (const EFileError&) {
        return TLeftBehind::ReadOnly;
    }
    return TLeftBehind::Carried;
}

bool ReturnCarriedState(const QString& programFolder, const QString& fallbackFolder)
{
    if (programFolder == fallbackFolder || CarriedFrom(fallbackFolder) != programFolder ||
        !NewerThan(StateFile(fallbackFolder), StateFile(programFolder)))
        return false;
    try {
        CopyState(fallbackFolder, programFolder);
    } catch (const EFileError&) {
        return false;
    }
    return true;
}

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
        const bool installed = IsInstalledLayout(program);
        const bool portable = IsFolderWritable(program) && !installed;
        const QString chosen = ChooseDataFolder(program, portable, configHome);
        if (chosen != program)
            QDir().mkpath(chosen);
        if (installed)
            return chosen;
        const QString fallback = ChooseDataFolder(program, false, configHome);
        if (portable) {
            ReturnCarriedState(program, fallback);
            return chosen;
        }
        notice = {CarryLeftBehindState(program, chosen), program, chosen};
        if (notice.Kind == TLeftBehind::ReadOnly) {
            // Shown where it lies rather than a clear stopwatch; saving it fails and says so.
            notice.DataFolder = program;
            return program;
        }
        return chosen;
    }();
    return folder;
}

const TDataFolderNotice& DataFolderNotice()
{
    DataFolder();
    return notice;
}

bool IsPortable()
{
    return DataFolder() == WithTrailingSlash(ProgramFolder());
}
