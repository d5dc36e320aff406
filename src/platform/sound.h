#pragma once
// Sound output. The metronome tick must start at once and never block the caller.

class ISoundService {
public:
    virtual ~ISoundService() = default;
    virtual void PlayMetronome() = 0;
    virtual void PlaySilence() = 0;
};

// Plays nothing; counts what it was asked, for tests and machines without audio.
class TNullSoundService final : public ISoundService {
public:
    void PlayMetronome() override { ++metronomeCount; }
    void PlaySilence() override { ++silenceCount; }
    int metronomeCount = 0;
    int silenceCount = 0;
};

// The service the program uses; a null one until something better is installed.
ISoundService& SoundService();
void SetSoundService(ISoundService* service);
