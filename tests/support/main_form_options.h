#pragma once
// What surrounds the window of a TMainFormFixture: a "Data.ini" of the test's own, language
// files, the copies channel, the sound service, the clock's first moment. Whatever is set up is
// put back when the test ends. By default nothing is: no store, no copies met, the languages
// left alone.
#include "core/date_time.h"
#include "platform/copy_channel.h"
#include "platform/sound.h"
#include "settings/app_ini.h"
#include "shared/vh_languages.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

struct TMainFormOptions {
    // A "Data.ini" of the test's own in its own folder, read again by each restart.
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
    // False: the test makes the window (CreateForm) after preparations of its own.
    bool createInSetUp = true;
};

class TMainFormSurroundings {
public:
    TMainFormSurroundings(TMainFormOptions options, TFakeClock& clock) : options_(std::move(options))
    {
        clock.SetMs(options_.startMs);
        if (options_.store)
            ReopenStore();
    }
    const TMainFormOptions& Options() const { return options_; }
    // The test's own folder, and the "Data.ini" in it. The store object stays the same one
    // across restarts, so a fixture may keep a reference to it.
    const QTemporaryDir& Folder() const { return dir_; }
    QString StorePath() const { return dir_.filePath(QStringLiteral("Data.ini")); }
    TAppIni& Store() { return *ini_; }

    void SetUp()
    {
        ASSERT_TRUE(dir_.isValid());
        if (options_.sound)
            SetSoundService(options_.sound);
        if (options_.copies)
            SetCopyChannelFactory(options_.copies);
        if (!options_.langsFolder.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(SetUpLanguages());
        }
        if (options_.store) {
            AppIni = &*ini_;
            if (options_.settings)
                options_.settings(*ini_);
        }
    }
    void TearDown()
    {
        if (options_.store)
            AppIni = nullptr;
        if (!options_.langsFolder.isEmpty()) {
            SetLangsFolder({});
            VhLangList.clear();
            VhLang = oldLang_;
        }
        if (options_.copies)
            SetCopyChannelFactory(nullptr);
    }
    // The store read again from its file, as a new process reads it (with the store option).
    void ReopenStore()
    {
        if (!options_.store)
            return;
        const bool installed = ini_ && AppIni == &*ini_;
        AppIni = nullptr;
        ini_.reset();
        ini_.emplace();
        ini_->SetFileName(StorePath());
        if (installed)
            AppIni = &*ini_;
    }

private:
    void SetUpLanguages()
    {
        const QString folder = dir_.filePath(options_.langsFolder);
        ASSERT_TRUE(QDir().mkpath(folder));
        for (auto file = options_.langFiles.cbegin(); file != options_.langFiles.cend(); ++file) {
            QFile out(QDir(folder).filePath(file.key()));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(file.value());
        }
        oldLang_ = VhLang;
        VhLang = &lang_;
        SetLangsFolder(folder);
        BuildLangList();
        VhLangId = 9;
    }

    TMainFormOptions options_;
    QTemporaryDir dir_;
    std::optional<TAppIni> ini_;
    TVhLang lang_;
    TVhLang* oldLang_ = nullptr;
};
