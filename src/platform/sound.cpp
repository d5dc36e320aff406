#include "platform/sound.h"

#include "platform/services_module.h"

#include <utility>

namespace {
TNullSoundService nullService;
ISoundService* current = &nullService;

// Plays nothing. Why goes to the note once, when a sound is first asked for: the DEBUG log's
// first entry stays the program's own (the log keeps the last run's file until then).
class TSilentService final : public ISoundService {
public:
    TSilentService(QString why, std::function<void(const QString&)> note)
        : why_(std::move(why)), note_(std::move(note))
    {
    }
    void PlayMetronome() override { Say(); }
    void PlaySilence() override { Say(); }
    void Beep(int, int) override { Say(); }

private:
    void Say()
    {
        if (note_)
            std::exchange(note_, nullptr)(why_);
    }
    QString why_;
    std::function<void(const QString&)> note_;
};

QString InParentheses(const QString& details)
{
    return details.isEmpty() ? QString() : QStringLiteral(" (") + details + QLatin1Char(')');
}
} // namespace

ISoundService& SoundService()
{
    return *current;
}

void SetSoundService(ISoundService* service)
{
    current = service ? service : &nullService;
}

std::unique_ptr<ISoundService> CreateSystemSoundService(const QUrl& tick, const QUrl& silence,
                                                        const std::function<void(const QString&)>& note)
{
    QString details;
    const TServicesModule* module = ServicesModule(&details);
    if (!module)
        return std::make_unique<TSilentService>(
            QStringLiteral("Sound: no sound module, the metronome is silent") + InParentheses(details), note);
    if (auto output = module->CreateSound(tick, silence, details))
        return output;
    return std::make_unique<TSilentService>(
        QStringLiteral("Sound: no audio output, the metronome is silent") + InParentheses(details), note);
}
