#pragma once
// Sound output. The metronome tick must start at once and never block the caller.
#include <QList>
#include <QPair>
#include <QUrl>
#include <functional>
#include <memory>

class ISoundService {
public:
    virtual ~ISoundService() = default;
    virtual void PlayMetronome() = 0;
    virtual void PlaySilence() = 0;
    // A plain tone; returns at once while it sounds.
    virtual void Beep(int frequencyHz, int durationMs) = 0;
};

// Plays nothing; counts what it was asked, for tests and machines without audio.
class TNullSoundService final : public ISoundService {
public:
    void PlayMetronome() override { ++metronomeCount; }
    void PlaySilence() override { ++silenceCount; }
    void Beep(int frequencyHz, int durationMs) override { beeps.append({frequencyHz, durationMs}); }
    int metronomeCount = 0;
    int silenceCount = 0;
    QList<QPair<int, int>> beeps; // frequency, duration
};

// The service the program uses; a null one until something better is installed.
ISoundService& SoundService();
void SetSoundService(ISoundService* service);

// The desktop's audio output, both sounds loaded ahead so a tick starts without delay. On a
// machine without an audio output this is a silent service: nothing plays and nothing is said
// on standard error; why there is no sound goes to note, one line. Needs the application object.
std::unique_ptr<ISoundService> CreateSystemSoundService(const QUrl& tick, const QUrl& silence,
                                                        const std::function<void(const QString&)>& note);
