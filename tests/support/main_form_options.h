#pragma once
// What surrounds the window of a TMainFormFixture: a settings store of the test's own, language
// files, the copies channel, the sound service, the clock's first moment. Whatever is set up is
// put back when the test ends. By default nothing is: no store, no copies met, the languages
// left alone. The copy number is 1 when the test begins and again when it ends.
#include "core/date_time.h"
#include "platform/copy_channel.h"
#include "platform/sound.h"
#include "settings/app_ini.h"
#include "settings/instance.h"
#include "shared/vh_languages.h"
#include "support/fakes/fake_clock.h"
#include "support/fakes/fake_copy_channel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

class TMainForm;

// Where AppIni points during the test: nowhere, a store that keeps its values in memory only,
// or a "Data.ini" in the test's own folder.
enum class TTestStore { None, Memory, File };

// Every member has an initializer, so a fixture names only what it wants.
struct TMainFormOptions {
    TTestStore store = TTestStore::None;
    // Written into that store before the first window's settings step.
    std::function<void(TAppIni&)> settings = {};
    // The language files' folder, with English chosen: absolute, or relative to the test's own
    // folder (then made, and given langFiles and copies of langCopies); empty leaves the
    // languages alone.
    QString langsFolder = {};
    QMap<QString, QByteArray> langFiles = {};
    QStringList langCopies = {};
    // Makes the copies channel of each new window; empty: one that meets no copies.
    std::function<std::unique_ptr<ICopyChannel>()> copies = {};
    // The sound service; null: the fixture's silent one.
    ISoundService* sound = nullptr;
    // The fake clock's first moment.
    qint64 startMs = TFakeClock().Ms();
    // Runs on each window the fixture makes, before its settings step.
    std::function<void(TMainForm&)> prepare = {};
    // False: the test makes the window (CreateForm) after preparations of its own.
    bool createInSetUp = true;
};

// A copies channel for `copies`: the copies numbered below this one's number are running, so
// SetInstanceNumber(n) before a window stands for n - 1 copies.
inline std::unique_ptr<ICopyChannel> CopiesBelowOwnNumber()
{
    return TFakeCopyChannel::WithCopiesBelow(InstanceNumber());
}

class TMainFormSurroundings {
public:
    TMainFormSurroundings(TMainFormOptions options, TFakeClock& clock)
        : options_(std::move(options)), storePath_(dir_.filePath(QStringLiteral("Data.ini")))
    {
        clock.SetMs(options_.startMs);
        if (options_.store != TTestStore::None)
            ReopenStore();
    }
    const TMainFormOptions& Options() const { return options_; }
    // The test's own folder, and the store's file (the "Data.ini" in it unless moved). The
    // store object stays the same one across restarts, so a fixture may keep a reference to it.
    const QTemporaryDir& Folder() const { return dir_; }
    QString StorePath() const { return storePath_; }
    TAppIni& Store() { return *ini_; }
    // The language chosen while a language folder is set up.
    TVhLang& Lang() { return lang_; }

    void SetUp()
    {
        ASSERT_TRUE(dir_.isValid());
        SetInstanceNumber(1);
        if (options_.sound)
            SetSoundService(options_.sound);
        if (options_.copies)
            SetCopyChannelFactory(options_.copies);
        if (!options_.langsFolder.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(SetUpLanguages());
        }
        if (options_.store != TTestStore::None) {
            AppIni = &*ini_;
            if (options_.settings)
                options_.settings(*ini_);
        }
    }
    void TearDown()
    {
        if (options_.store != TTestStore::None)
            AppIni = nullptr;
        if (!options_.langsFolder.isEmpty()) {
            SetLangsFolder({});
            VhLangList.clear();
            VhLang = oldLang_;
        }
        if (options_.copies)
            SetCopyChannelFactory(nullptr);
        SetInstanceNumber(1);
    }
    // The store read again from its file, as a new process reads it; one in memory starts empty.
    void ReopenStore()
    {
        if (options_.store == TTestStore::None)
            return;
        const bool installed = ini_ && AppIni == &*ini_;
        AppIni = nullptr;
        ini_.reset();
        ini_.emplace();
        if (options_.store == TTestStore::File)
            ini_->SetFileName(storePath_);
        if (installed)
            AppIni = &*ini_;
    }
    // The same with the file at `path` from now on.
    void ReopenStore(const QString& path)
    {
        storePath_ = path;
        ReopenStore();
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
        for (const QString& from : options_.langCopies)
            ASSERT_TRUE(QFile::copy(from, QDir(folder).filePath(QFileInfo(from).fileName())))
                << from.toStdString();
        oldLang_ = VhLang;
        VhLang = &lang_;
        SetLangsFolder(folder);
        BuildLangList();
        VhLangId = 9;
    }

    TMainFormOptions options_;
    QTemporaryDir dir_;
    QString storePath_;
    std::optional<TAppIni> ini_;
    TVhLang lang_;
    TVhLang* oldLang_ = nullptr;
};
