#pragma once
// The sound output and the web request live in a module of their own (libtickwell-services.so),
// loaded the first time a sound or a request is asked for: the audio and network libraries
// behind them are about 3 MB of memory that a stopwatch without ticks or web requests never
// needs. The rest of the program links neither; only this header is shared with the module.
#include "platform/program_folder.h"
#include "platform/sound.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

// A GET's body, or ok false on any failure; runs on the main thread's loop, never inside Get.
using TWebBytesDone = std::function<void(bool ok, const QByteArray& body)>;

class IWebGetter {
public:
    virtual ~IWebGetter() = default;
    // http(s) only, checked by the caller. A request still open after timeoutMs fails.
    virtual void Get(const QUrl& url, const QString& userAgent, int timeoutMs, TWebBytesDone done) = 0;
};

struct TServicesModule {
    // Both must match the program's: a module of another build is refused, not called.
    quint32 Interface;
    const char* ProgramVersion;
    // The desktop's audio output with both sounds loaded ahead; nullptr when there is none, with
    // what the audio backend said about it (often nothing) in details.
    std::unique_ptr<ISoundService> (*CreateSound)(const QUrl& tick, const QUrl& silence, QString& details);
    std::unique_ptr<IWebGetter> (*CreateWebGetter)();
};

// Raised whenever TServicesModule or the interfaces it hands out change.
constexpr quint32 ServicesModuleInterface = 1;
// The module's one exported symbol: extern "C" const TServicesModule* TickwellServicesModule().
constexpr const char* ServicesModuleEntry = "TickwellServicesModule";
constexpr const char* ServicesModuleFileName = "libtickwell-services.so";

// Loaded once, on the main thread, and never unloaded (objects it made may live to the end).
// nullptr when it is missing or refused; why then goes to error.
const TServicesModule* ServicesModule(QString* error = nullptr);

// Where it is looked for, in this order: beside the program (a build or a portable folder),
// then the installed layout's private library folder.
QStringList ServicesModuleCandidates(const QString& programFolder = ProgramFolder());

// Tests load the module they built; an empty name goes back to the candidates. Only before the
// first load counts.
void SetServicesModuleFile(const QString& file);
