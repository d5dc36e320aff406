#pragma once
// A main window on a fake clock with a silent sound service; display updates are run by hand,
// as a refresh pass would run them. TMainFormOptions chooses what surrounds the window.
#include "main/main_form.h"
#include "platform/sound.h"
#include "support/fakes/fake_clock.h"
#include "support/fakes/fake_sound.h"
#include "support/main_form_access.h"
#include "support/main_form_options.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

struct TMainFormFixture : ::testing::Test {
    explicit TMainFormFixture(TMainFormOptions options = {}) : around(std::move(options), clock) {}
    TFakeClock clock;
    TFakeSoundService sound;
    std::unique_ptr<TMainForm> form;
    TMainFormSurroundings around;

    void SetUp() override
    {
        SetSoundService(&sound);
        ASSERT_NO_FATAL_FAILURE(around.SetUp());
        if (around.Options().createInSetUp)
            CreateForm();
    }
    void TearDown() override
    {
        form.reset();
        around.TearDown();
        SetSoundService(nullptr);
    }
    // `show` puts the window on the screen as well.
    void CreateForm(bool show = false)
    {
        form = std::make_unique<TMainForm>(clock);
        if (around.Options().prepare)
            around.Options().prepare(*form);
        form->ApplySettings();
        if (show)
            ShowForm();
    }
    void ShowForm()
    {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    // A fresh start of the program: the window ends (and saves), the store is read again.
    void Restart(bool show = false)
    {
        form.reset();
        around.ReopenStore();
        CreateForm(show);
    }
    // One refresh pass after ms milliseconds.
    void Pass(qint64 ms)
    {
        clock.AdvanceMs(ms);
        Access(*form).Watch().StampNow();
        Access(*form).UpdateDisplay(true);
    }
    QString Readout() const { return Find<TReadoutLabel>(*form, "lblTime")->text(); }
};
