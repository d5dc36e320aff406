#pragma once
#include "platform/sound.h"

#include <QList>
#include <QPair>

// Plays nothing and counts what it was asked.
class TFakeSoundService final : public ISoundService {
public:
    void PlayMetronome() override { ++metronomeCount; }
    void PlaySilence() override { ++silenceCount; }
    void Beep(int frequencyHz, int durationMs) override { beeps.append({frequencyHz, durationMs}); }
    int metronomeCount = 0;
    int silenceCount = 0;
    QList<QPair<int, int>> beeps; // frequency, duration
};
