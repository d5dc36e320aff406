/*
 * Finds, loads and checks the services library once, and keeps the outcome in file-scope state for
 * every later call. ServicesModule takes the file set by SetServicesModuleFile, or else the first
 * of ServicesModuleCandidates that exists, and passes it to Load. It then caches either the module
 * pointer or the reason in loadError. A file set after the first call is never used, because tried
 * is already true.
 */
#include "platform/services_module.h"

#include "core/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {
QString chosenFile;
bool tried = false;
const TServicesModule* loaded = nullptr;
QString loadError;

const TServicesModule* Load(const QString& file, QString& error)
{
    // Never unloaded: sounds and replies made by it may live until the program ends.
    auto* library = new QLibrary(file);
    // Every symbol is resolved while loading, so a library with an unresolved dependency fails
    // inside load() rather than at a later call.
    library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library->load()) {
        error = library->errorString();
        delete library;
        return nullptr;
    }
    using TEntry = const TServicesModule* (*)();
    const auto entry = reinterpret_cast<TEntry>(library->resolve(ServicesModuleEntry));
    const TServicesModule* module = entry ? entry() : nullptr;
    // The entry must exist, and its module must report this build's interface number and version
    // text. Otherwise none of its functions is called and the library is unloaded.
    if (!module || module->Interface != ServicesModuleInterface || !module->ProgramVersion ||
        QLatin1String(module->ProgramVersion) != QLatin1String(TICKWELL_VERSION)) {
        error = QStringLiteral("%1 belongs to another build of the program").arg(file);
        library->unload();
        delete library;
        return nullptr;
    }
    return module;
}
} // namespace

QStringList ServicesModuleCandidates(const QString& programFolder)
{
    const QString folder = WithTrailingSlash(programFolder);
    return {folder + QLatin1String(ServicesModuleFileName),
            QDir::cleanPath(folder + QStringLiteral(TICKWELL_MODULE_FROM_PROGRAM) + u'/' +
                            QLatin1String(ServicesModuleFileName))};
}

void SetServicesModuleFile(const QString& file)
{
    chosenFile = file;
}

const TServicesModule* ServicesModule(QString* error)
{
    if (!tried) {
        tried = true;
        QString file = chosenFile;
        if (file.isEmpty()) {
            const QStringList candidates = ServicesModuleCandidates();
            for (const QString& candidate : candidates) {
                if (QFileInfo::exists(candidate)) {
                    file = candidate;
                    break;
                }
            }
            // When neither candidate exists, the error names both folders, as "no
            // libtickwell-services.so in A nor in B".
            if (file.isEmpty()) {
                QStringList folders;
                for (const QString& candidate : candidates)
                    folders.append(QFileInfo(candidate).absolutePath());
                loadError =
                    QStringLiteral("no %1 in %2")
                        .arg(QLatin1String(ServicesModuleFileName), folders.join(QStringLiteral(" nor in ")));
            }
        }
        if (!file.isEmpty())
            loaded = Load(file, loadError);
    }
    if (!loaded && error)
        *error = loadError;
    return loaded;
}
