#include "platform/sound.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>

namespace {
class TQtSoundService final : public ISoundService {
public:
    TQtSoundService(const QUrl& tick, const QUrl& silence)
    {
        tick_.setSource(tick);
        silence_.setSource(silence);
    }
    void PlayMetronome() override { Play(tick_); }
    void PlaySilence() override { Play(silence_); }

private:
    static void Play(QSoundEffect& effect)
    {
        // A tick that is still sounding starts over, as a new second has begun.
        if (effect.status() == QSoundEffect::Ready)
            effect.play();
    }
    QSoundEffect tick_;
    QSoundEffect silence_;
};

class TSilentService final : public ISoundService {
public:
    void PlayMetronome() override {}
    void PlaySilence() override {}
};
} // namespace

std::unique_ptr<ISoundService> CreateSystemSoundService(const QUrl& tick, const QUrl& silence)
{
    if (QMediaDevices::audioOutputs().isEmpty())
        return std::make_unique<TSilentService>();
    return std::make_unique<TQtSoundService>(tick, silence);
}
