#pragma once
// Sound output. The metronome tick must start at once and never block the caller.
#include <QUrl>
#include <memory>

class ISoundService {
public:
    virtual ~ISoundService() = default;
    virtual void PlayMetronome() = 0;
    virtual void PlaySilence() = 0;
    // A plain tone; returns at once while it sounds.
    virtual void Beep(int frequencyHz, int durationMs) = 0;
};

// Plays nothing: the service until a real one is installed, and on machines without audio.
class TNullSoundService final : public ISoundService {
public:
    void PlayMetronome() override {}
    void PlaySilence() override {}
    void Beep(int, int) override {}
};

// The service the program uses; a null one until something better is installed.
ISoundService& SoundService();
void SetSoundService(ISoundService* service);

// The desktop's audio output, both sounds loaded ahead so a tick starts without delay. On a
// machine without an audio output this is a silent service: nothing plays and nothing is said.
// Needs the application object.
std::unique_ptr<ISoundService> CreateSystemSoundService(const QUrl& tick, const QUrl& silence);
