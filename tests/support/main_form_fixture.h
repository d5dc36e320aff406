#pragma once
// A main window on a fake clock with a silent sound service; display updates are run by hand,
// as a refresh pass would run them.
#include "main/main_form.h"
#include "platform/sound.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

struct TMainFormFixture : ::testing::Test {
    TFakeClock clock;
    TNullSoundService sound;
    std::unique_ptr<TMainForm> form;

    void SetUp() override
    {
        SetSoundService(&sound);
        form = std::make_unique<TMainForm>(clock);
        form->ApplySettings();
    }
    void TearDown() override
    {
        form.reset();
        SetSoundService(nullptr);
    }
    // One refresh pass after ms milliseconds.
    void Pass(qint64 ms)
    {
        clock.AdvanceMs(ms);
        form->Watch.StampNow();
        form->UpdateDisplay(true);
    }
    QString Readout() const { return form->lblTime->text(); }
};
