#pragma once
// A main window on a fake clock with a silent sound service; display updates are run by hand,
// as a refresh pass would run them. A fixture derived from it picks the rest with
// TMainFormOptions; by default the window has no store of its own and meets no copies.
#include "main/main_form.h"
#include "platform/copy_channel.h"
#include "platform/sound.h"
#include "settings/app_ini.h"
#include "shared/vh_languages.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

struct TMainFormOptions {
    // A "Data.ini" of the test's own in a temporary folder, opened afresh by each Restart.
    bool store = false;
    // Written into that store before the first window's settings step.
    std::function<void(TAppIni&)> settings;
    // The language files' folder, with English chosen: absolute, or relative to the test's own
    // folder (then made, and given langFiles); empty leaves the languages alone.
    QString langsFolder;
    QMap<QString, QByteArray> langFiles;
    // Makes the copies channel of each new window; empty: one that meets no copies.
    std::function<std::unique_ptr<ICopyChannel>()> copies;
    // The sound service; null: the fixture's silent one.
    ISoundService* sound = nullptr;
    // The fake clock's first moment.
    qint64 startMs = TFakeClock().Ms();
    // False: the test makes the window with CreateForm after preparations of its own.
    bool createInSetUp = true;
};

struct TMainFormFixture : ::testing::Test {
    explicit TMainFormFixture(TMainFormOptions options = {}) : options_(std::move(options))
    {
        clock.SetMs(options_.startMs);
        if (options_.store)
            OpenStore();
    }
    TFakeClock clock;
    TNullSoundService sound;
    std::unique_ptr<TMainForm> form;

    void SetUp() override
    {
        SetSoundService(options_.sound ? options_.sound : &sound);
        if (options_.copies)
            SetCopyChannelFactory(options_.copies);
        if (!options_.langsFolder.isEmpty()) {
            oldLang_ = VhLang;
            VhLang = &lang_;
            const QString folder = dir_.filePath(options_.langsFolder);
            ASSERT_TRUE(QDir().mkpath(folder));
            for (auto file = options_.langFiles.cbegin(); file != options_.langFiles.cend(); ++file) {
                QFile out(QDir(folder).filePath(file.key()));
                ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                out.write(file.value());
            }
            SetLangsFolder(folder);
            BuildLangList();
            VhLangId = 9;
        }
        ASSERT_TRUE(dir_.isValid());
        if (options_.store) {
            AppIni = &*ini_;
            if (options_.settings)
                options_.settings(*ini_);
        }
        if (options_.createInSetUp)
            CreateForm();
    }
    void TearDown() override
    {
        form.reset();
        if (options_.store)
            AppIni = nullptr;
        if (!options_.langsFolder.isEmpty()) {
            SetLangsFolder({});
            VhLangList.clear();
            VhLang = oldLang_;
        }
        if (options_.copies)
            SetCopyChannelFactory(nullptr);
        SetSoundService(nullptr);
    }
    void CreateForm()
    {
        form = std::make_unique<TMainForm>(clock);
        form->ApplySettings();
    }
    // A fresh start of the program: the window ends (and saves), the store is read again from
    // its file, and a new window goes through the settings step.
    void Restart()
    {
        form.reset();
        if (options_.store)
            OpenStore();
        CreateForm();
    }
    // The test's own folder, and the "Data.ini" in it (with the store option). The store object
    // stays the same one across restarts, so a fixture may keep a reference to it.
    const QTemporaryDir& Folder() const { return dir_; }
    QString StorePath() const { return dir_.filePath(QStringLiteral("Data.ini")); }
    TAppIni& Store() { return *ini_; }

    // One refresh pass after ms milliseconds.
    void Pass(qint64 ms)
    {
        clock.AdvanceMs(ms);
        form->Watch.StampNow();
        form->UpdateDisplay(true);
    }
    QString Readout() const { return form->lblTime->text(); }

private:
    void OpenStore()
    {
        const bool installed = ini_ && AppIni == &*ini_;
        AppIni = nullptr;
        ini_.reset();
        ini_.emplace();
        ini_->SetFileName(StorePath());
        if (installed)
            AppIni = &*ini_;
    }
    TMainFormOptions options_;
    QTemporaryDir dir_;
    std::optional<TAppIni> ini_;
    TVhLang lang_;
    TVhLang* oldLang_ = nullptr;
};
