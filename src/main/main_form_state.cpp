// The stopwatch that survives the program's end: its stamps, flags and laps go to the settings
// store shortly after each change and when the window is destroyed, and come back once at
// start-up.
//
// The engine counts in UTC-based stamps; the file keeps local wall-clock stamps, converted
// here when saved, and beside them the UTC stamps themselves ("StartTimeUtc" …), which older
// versions ignore, so a stamp in the repeated autumn hour reads back as the moment it was.
// Reading only gathers the values: TStopwatch::LoadSaved picks the readings and decides what
// damage means. Laps are durations and need neither.
#include "main/main_form.h"

#include "core/state_journal.h"
#include "main/state_save_schedule.h"
#include "main/user_message.h"
#include "platform/data_folder.h"
#include "platform/file_store.h"
#include "platform/journal_file.h"
#include "settings/instance.h"
#include "settings/settings_schema.h"
#include "shared/vh_languages.h"
#include "shared/vh_log.h"

#include <QAction>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {
// The final save at the end may wait a little for another copy, not for a program that
// keeps the lock: ending must not hang.
constexpr int FinalSaveLockWaitMs = 300;
// How long a save waits for the journal to reach the disk before "Data.ini" is written.
constexpr int JournalWaitMs = 1000;
// A journal of a million laps is some 46 MB; anything far beyond is not ours.
constexpr qint64 MaxJournalSize = 512LL * 1024 * 1024;

struct TStampSettings {
    const TDateTime* Stamp;
    const TSetting<double>* Local;
    const TSetting<double>* Utc;
};

// In the order the file has always had them.
std::array<TStampSettings, 3> StampSettings(const TStopwatch& watch)
{
    return {{{&watch.StartStamp, &Settings::StartTime, &Settings::StartTimeUtc},
             {&watch.LapStartStamp, &Settings::StartTimeLap, &Settings::StartTimeLapUtc},
             {&watch.StopStamp, &Settings::StopTime, &Settings::StopTimeUtc}}};
}

// The names of the saved stopwatch before its laps, in the order they are saved; the journal's
// hash of a state is the hash of their texts and then of the laps' (TStateHash::AddList).
template <typename F> void ForEachStateName(F&& f)
{
    for (const TSettingName* s : {static_cast<const TSettingName*>(&Settings::StartTime),
                                  static_cast<const TSettingName*>(&Settings::StartTimeUtc),
                                  static_cast<const TSettingName*>(&Settings::StartTimeLap),
                                  static_cast<const TSettingName*>(&Settings::StartTimeLapUtc),
                                  static_cast<const TSettingName*>(&Settings::StopTime),
                                  static_cast<const TSettingName*>(&Settings::StopTimeUtc),
                                  static_cast<const TSettingName*>(&Settings::IsClear),
                                  static_cast<const TSettingName*>(&Settings::IsStopped),
                                  static_cast<const TSettingName*>(&Settings::LapsCount)})
        f(s->Name());
}
} // namespace

// The hashes of the laps' texts as the file holds them, for the journal's folds. Worked out on
// the thread that writes the file, save after save in their order, from the laps each save
// hands over: a save after a lap hashes one text, and none is made on the window's thread.
struct TStoredLapHashes {
    QList<quint64> items; // TStateHash::ItemHash of each lap's text
    quint64 sum = 0;
    // A save's hook never ran (its changes were dropped): the next save hashes every lap again.
    std::atomic<bool> broken{false};
};

namespace {
// One save of the stopwatch on its way to the file.
struct TStateSave {
    std::shared_ptr<TStoredLapHashes> hashes;
    qsizetype kept = 0; // laps the file holds already, unchanged
    QList<double> laps; // the laps from kept on
    QString lapPrefix;  // their names, prefix + index
    QString point;      // the decimal point they are written with
    TStateHash head;    // the values before the laps
    quint64 foldId = 0;
    bool hashed = false; // on the writing thread, once
    std::optional<quint64> hash;

    // The state's hash, once the hashes of the laps before this save's are known.
    void Hash()
    {
        hashed = true;
        TStoredLapHashes& h = *hashes;
        if (h.items.size() < kept) {
            h.broken = true;
            return;
        }
        for (qsizetype i = kept; i < h.items.size(); ++i)
            h.sum -= h.items[i];
        h.items.resize(kept);
        h.items.reserve(kept + laps.size());
        for (qsizetype i = 0; i < laps.size(); ++i) {
            const QString name = lapPrefix + QString::number(kept + i);
            h.items.append(TStateHash::ItemHash(name, TAppIni::FloatToText(laps[i], point)));
            h.sum += h.items.last();
        }
        TStateHash state = head;
        state.AddList(h.sum);
        hash = state.Value();
    }
};
} // namespace

void TMainForm::SaveStopwatchState()
{
    if (!AppIni)
        return;
    // What this save takes along counts as saved once the file holds it.
    unsavedInFlight_.emplace_back(unsavedSince_, lapsUnsaved_);
    unsavedSince_ = 0;
    lapsUnsaved_ = false;
    // The journal restarts only on a state that truly reached the file.
    TAppIniStrictWrites strict(*AppIni);
    TAppIniUpdate group(*AppIni); // one file write for the whole state
    for (const auto& [stamp, local, utc] : StampSettings(Watch)) {
        // The local stamp comes from the UTC stamp as the file will give it back, so the next
        // save of a restored watch writes the same texts again.
        double stored = *stamp;
        TAppIni::TextToFloat(TAppIni::FloatToText(*stamp), stored);
        local->Write(AppIni, LocalFromUtcStamp(stored));
        utc->Write(AppIni, stored);
    }
    Settings::IsClear.Write(AppIni, Watch.IsClear);
    Settings::IsStopped.Write(AppIni, actStart->isEnabled());
    const qsizetype count = Watch.Laps.size();
    // Laps the store holds already from this window are not written again: a save after a lap
    // of a long run writes and hashes a few values, not all of them.
    qsizetype same = 0;
    if (storedLapsStore_ == AppIni && storedLapsFile_ == AppIni->FileName() &&
        Settings::LapsCount.Read(AppIni) == storedLaps_.size() && storedLapHashes_ &&
        !storedLapHashes_->broken) {
        // Bit for bit: -0 and 0 are stored as different texts. Whole blocks first, as a long
        // list mostly differs at its end only.
        const qsizetype n = std::min(count, storedLaps_.size());
        constexpr qsizetype Block = 4096;
        while (same + Block <= n && std::memcmp(storedLaps_.constData() + same, Watch.Laps.constData() + same,
                                                Block * sizeof(double)) == 0)
            same += Block;
        while (same < n &&
               std::bit_cast<quint64>(storedLaps_[same]) == std::bit_cast<quint64>(Watch.Laps[same]))
            ++same;
    } else {
        storedLapHashes_ = std::make_shared<TStoredLapHashes>();
    }
    Settings::LapsCount.Write(AppIni, static_cast<int>(count));
    auto save = std::make_shared<TStateSave>();
    save->hashes = storedLapHashes_;
    save->kept = same;
    save->laps = QList<double>(Watch.Laps.cbegin() + same, Watch.Laps.cend());
    save->lapPrefix = Settings::Lap.TSettingName::Name();
    save->point = QLocale().decimalPoint();
    // Laps beyond the count, left by a longer list, stay: the count bounds every read.
    AppIni->WriteFloatRange(save->lapPrefix, static_cast<int>(same), save->laps);
    // A list of its own, grown in place: sharing the watch's would copy all of them at its next lap.
    storedLaps_.resize(same);
    storedLaps_.append(save->laps.cbegin(), save->laps.cend());
    storedLapsStore_ = AppIni;
    storedLapsFile_ = AppIni->FileName();
    ForEachStateName([&](const QString& name) { save->head.Add(name, AppIni->ReadString(name, {})); });
    // The journal learns where this state was taken now, and its hash once it is worked out.
    save->foldId = MarkFoldPoint();
    // The fold must be on the disk before "Data.ini" may hold its state; both waits belong to
    // the thread that writes the file.
    AppIni->OnGroupWritten(
        [save, journal = journal_] {
            if (!save->hashed) {
                save->Hash();
                if (journal && save->hash) {
                    TJournalRecord r;
                    r.Op = TJournalOp::FoldHash;
                    r.FoldId = save->foldId;
                    r.FoldHash = *save->hash;
                    journal->Append(EncodeJournalRecord(r));
                }
            }
            if (journal)
                journal->Flush(JournalWaitMs);
        },
        [self = QPointer<TMainForm>(this), journal = journal_, mark = journalAppends_, save] {
            if (self)
                self->StateWritten(journal, mark, save->hash);
        });
}

void TMainForm::StateWritten(const std::shared_ptr<TJournalFile>& journal, quint64 mark,
                             std::optional<quint64> stateHash)
{
    if (!unsavedInFlight_.empty())
        unsavedInFlight_.pop_front();
    // "Data.ini" holds every record up to the fold: the journal starts afresh on top of it,
    // unless records came after the fold; those wait for the next save's fresh start.
    if (stateHash && journal && journal == journal_ && journalAppends_ == mark)
        journal_->Restart(EncodeJournalHeader(*stateHash));
}

void TMainForm::AppendJournal(const TJournalRecord& record)
{
    if (!journal_)
        return;
    journal_->Append(EncodeJournalRecord(record));
    ++journalAppends_;
}

quint64 TMainForm::MarkFoldPoint()
{
    if (!journal_)
        return 0;
    // Said before "Data.ini" may hold the state: a crash between that write and the journal's
    // fresh start then shows which records the file holds already. Random, so a journal that
    // goes on after a restart never names two points alike.
    TJournalRecord point;
    point.Op = TJournalOp::FoldPoint;
    point.FoldId = QRandomGenerator::global()->generate64();
    AppendJournal(point);
    return point.FoldId;
}

QString TMainForm::JournalPath() const
{
    const QString p = InstancePrefix();
    return AppIni->FileName() + (p.isEmpty() ? QString() : QLatin1Char('.') + p) + QStringLiteral(".journal");
}

quint64 TMainForm::StoredStateHash(quint64 lapHashSum) const
{
    TStateHash hash;
    ForEachStateName([&](const QString& name) {
        if (const std::optional<QString> text = AppIni->ReadText(name))
            hash.Add(name, *text);
        else
            hash.AddMissing(name);
    });
    hash.AddList(lapHashSum);
    return hash.Value();
}

int TMainForm::OpenJournal(quint64 storedHash, TSavedStopwatch& saved)
{
    if (!AppIni || AppIni->FileName().isEmpty())
        return 0;
    const QString path = JournalPath();
    QByteArray bytes;
    try {
        ReadWholeFile(path, bytes, MaxJournalSize);
    } catch (const EFileError& e) {
        HandleBackgroundError(e);
    }
    const TJournal journal = DecodeJournal(bytes);
    const int replayed = ReplayJournal(journal, storedHash, saved);
    // A journal that belongs to this "Data.ini" goes on; any other starts afresh on top of it.
    const bool belongs = journal.Valid && (replayed > 0 || journal.BaseHash == storedHash);
    journal_ = std::make_shared<TJournalFile>(
        path, EncodeJournalHeader(storedHash), belongs ? journal.ValidBytes : 0,
        [this](const EFileError& error) {
            QMetaObject::invokeMethod(
                this, [this, error] { ReportSaveError(error); }, Qt::QueuedConnection);
        });
    return replayed;
}

void TMainForm::NoteLapDeleted(int lapIndex)
{
    if (unsavedSince_ == 0)
        unsavedSince_ = Watch.Clock().Now();
    lapsSeen_ = Watch.Laps.size();
    if (!journal_)
        return;
    TJournalRecord r;
    r.Op = TJournalOp::DeleteLap;
    r.State = {Watch.StartStamp, Watch.LapStartStamp, Watch.StopStamp, Watch.IsClear, actStart->isEnabled()};
    r.Count = static_cast<quint32>(Watch.Laps.size());
    r.Index = static_cast<quint32>(lapIndex);
    AppendJournal(r);
}

void TMainForm::NoteLapsReplaced()
{
    lapsReplaced_ = true;
}

void TMainForm::ShowReplacedLaps()
{
    LapsChanged();
    UpdateActionStates();
    UpdateDisplay(false);
    RefitReadouts();
    // The journal keeps the laps that came back whole: a restored lap need not be the newest.
    NoteLapsReplaced();
    RestartSaveResults();
}

void TMainForm::NoteStateChange()
{
    if (unsavedSince_ == 0)
        unsavedSince_ = Watch.Clock().Now();
    const qsizetype n = Watch.Laps.size();
    if (n > lapsSeen_)
        lapsUnsaved_ = true;
    if (journal_) {
        // Every change but a deletion comes here; the laps tell which it was.
        TJournalRecord r;
        r.State = {Watch.StartStamp, Watch.LapStartStamp, Watch.StopStamp, Watch.IsClear,
                   actStart->isEnabled()};
        r.Count = static_cast<quint32>(n);
        if (!lapsReplaced_ && n == lapsSeen_ + 1) {
            r.Op = TJournalOp::Lap;
            r.Value = Watch.Laps.last();
        } else if (!lapsReplaced_ && (n == lapsSeen_ || n == 0)) {
            r.Op = TJournalOp::State;
        } else {
            r.Op = TJournalOp::ReplaceLaps;
            r.Laps = Watch.Laps;
        }
        AppendJournal(r);
    }
    lapsReplaced_ = false;
    lapsSeen_ = n;
}

QString TMainForm::LossAfterFailedSave() const
{
    TDateTime oldest = unsavedSince_;
    bool laps = lapsUnsaved_;
    for (const auto& [since, lapsTaken] : unsavedInFlight_) {
        if (since != 0 && (oldest == 0 || since < oldest))
            oldest = since;
        laps = laps || lapsTaken;
    }
    if (oldest == 0)
        return LangText(217, QStringLiteral("nothing of the stopwatch is lost"));
    const QString since = QDateTime::fromMSecsSinceEpoch(MSecsSinceEpochFromStamp(oldest))
                              .toLocalTime()
                              .toString(QStringLiteral("HH:mm:ss"));
    return laps ? LangText(218, QStringLiteral("laps since %1 are lost")).arg(since)
                : LangText(219, QStringLiteral("changes since %1 are lost")).arg(since);
}

void TMainForm::FinalSave()
{
    // The final saves must not stop the shut-down, nor wait on a person or long on a busy lock.
    // The saved stopwatch state is written first; a failure there skips the settings.
    PrepareFinalSave();
    try {
        SaveStopwatchState();
    } catch (const std::exception& e) {
        const QString reason = UserReason(e);
        // What the journal holds is not lost: the next start replays it.
        const QString cost =
            journal_ && journal_->Flush(JournalWaitMs)
                ? LangText(220,
                           QStringLiteral("the stopwatch is kept in \"%1\" and comes back at the next start"))
                      .arg(journal_->Path())
                : LossAfterFailedSave();
        aeMainException(std::runtime_error(
            (QLatin1Char(' ') + LangText(216, QStringLiteral("\"%1\" could not be saved; %2 (%3).")))
                .arg(AppIni->FileName(), cost, reason)
                .toStdString()));
        return;
    } catch (...) {
        return;
    }
    tmrLazySaveSettingsTimer();
}

void TMainForm::TellLeftBehindState()
{
    // Only the program's own data folder has a state beside the program.
    const TDataFolderNotice& notice = DataFolderNotice();
    if (!AppIni || AppIni->FileName() != notice.DataFolder + QStringLiteral("Data.ini"))
        return;
    QString text;
    switch (notice.Kind) {
    case TLeftBehind::None:
        return;
    case TLeftBehind::Carried:
        text = LangText(212, QStringLiteral("Tickwell cannot save in \"%1\". The stopwatch and the settings "
                                            "saved there go on in \"%2\"."));
        break;
    case TLeftBehind::OtherKept:
        text = LangText(213, QStringLiteral("Tickwell cannot save in \"%1\". It saves in \"%2\", where a "
                                            "stopwatch was saved before: that one is shown, and the one in "
                                            "\"%1\" stays as it is."));
        break;
    case TLeftBehind::ReadOnly:
        text = LangText(214, QStringLiteral("The stopwatch saved in \"%1\" is shown, but it cannot be saved: "
                                            "the folder is read-only."));
        break;
    }
    WriteLog(QStringLiteral("Data folder: ") + text.arg(notice.ProgramFolder, notice.DataFolder));
    HandleBackgroundError(std::runtime_error(
        (QLatin1Char(' ') + text.arg(notice.ProgramFolder, notice.DataFolder)).toStdString()));
}

void TMainForm::LoadStopwatchState()
{
    if (!AppIni)
        return;
    // A "Data.ini" that could not be read at all (a folder or a pipe in its place) is said
    // once; the stopwatch starts clear and works on.
    if (const EFileError* failure = AppIni->LoadFailure())
        HandleBackgroundError(*failure);
    TellLeftBehindState();
    auto stamp = [](const TSetting<double>& local, const TSetting<double>& utc) {
        return TSavedStamp{local.Read(AppIni), utc.Read(AppIni)};
    };
    TSavedStopwatch saved;
    saved.StartTime = stamp(Settings::StartTime, Settings::StartTimeUtc);
    saved.StartTimeLap = stamp(Settings::StartTimeLap, Settings::StartTimeLapUtc);
    saved.StopTime = stamp(Settings::StopTime, Settings::StopTimeUtc);
    saved.IsClear = Settings::IsClear.Read(AppIni);
    saved.IsStopped = Settings::IsStopped.Read(AppIni);
    // A damaged count can neither fail the start-up nor ask for more laps than there are
    // values in the file.
    const int count = std::min(Settings::LapsCount.Read(AppIni), AppIni->ValueCount());
    saved.Laps.reserve(count);
    auto hashes = std::make_shared<TStoredLapHashes>();
    hashes->items.reserve(count);
    // Each lap's text is read once, for its value and for the hash of the stored state.
    AppIni->ReadIndexedTexts(Settings::Lap.TSettingName::Name(), count,
                             [&](int, QStringView name, std::optional<QStringView> text) {
                                 double lap = Settings::Lap.Default();
                                 if (text)
                                     TAppIni::TextToFloat(*text, lap);
                                 saved.Laps.append(lap);
                                 hashes->items.append(text ? TStateHash::ItemHash(name, *text)
                                                           : TStateHash::MissingItemHash(name));
                                 hashes->sum += hashes->items.last();
                             });
    storedLaps_ = QList<double>(saved.Laps.cbegin(), saved.Laps.cend()); // not shared, as above
    storedLapsStore_ = AppIni;
    storedLapsFile_ = AppIni->FileName();
    storedLapHashes_ = hashes;

    // The journal holds what happened since "Data.ini" was last written.
    const int replayed = OpenJournal(StoredStateHash(hashes->sum), saved);
    const bool running = Watch.LoadSaved(saved);
    lapsSeen_ = Watch.Laps.size();
    LapsList.LapsReplaced();
    LapsChanged();
    if (replayed > 0 && saveSchedule_)
        saveSchedule_->Changed(); // folded into "Data.ini" with the next save
    if (running)
        SetRunning(true);
    UpdateActionStates();
    UpdateDisplay(false);
    RefitReadouts();
}

void TMainForm::tmrSaveResultsTimer()
{
    saveSchedule_->SaveNow();
}

void TMainForm::ConnectStateSaving()
{
    saveSchedule_ = new TStateSaveSchedule(
        tmrSaveResults,
        [this] {
            if (!AppIni)
                return;
            // The window keeps ticking: a busy lock is tried again shortly, not waited for.
            TAppIniLockWait noWait(*AppIni, 0);
            SaveStopwatchState();
        },
        [](const std::exception& e) { HandleBackgroundError(e); }, this);
    connect(tmrSaveResults, &QTimer::timeout, this, &TMainForm::tmrSaveResultsTimer);
    // While this window lives, a save that fails on its own (a full disk, say) is reported
    // like an action's error: shown when its message begins with a blank.
    SetBackgroundErrorHandler([this](const std::exception& e) { ReportSaveError(e); });
}

void TMainForm::PrepareFinalSave()
{
    if (!AppIni)
        return;
    // The writer's thread ends after the write it is doing; what it holds goes out with the
    // final save, in order, under the short lock wait.
    AppIni->StopBackgroundWrites();
    AppIni->SetLockWait(FinalSaveLockWaitMs);
    // At the end nobody writes later: a busy lock fails the write and is said.
    AppIni->SetBusyWritesDeferred({});
    if (settingsRetry_)
        settingsRetry_->stop();
}

void TMainForm::DeferBusySettingsWrites()
{
    if (!AppIni)
        return;
    // From here on the window's thread never waits for another program's lock: a settings
    // write that finds it busy stays pending and is tried again every RetryMs; the user hears
    // of it once it stayed busy for BusyPatienceMs, as with the stopwatch's own save.
    settingsRetry_ = new QTimer(this);
    settingsRetry_->setSingleShot(true);
    settingsRetry_->setInterval(TSaveDeadlines::RetryMs);
    connect(settingsRetry_, &QTimer::timeout, this, &TMainForm::RetrySettingsWrite);
    AppIni->SetLockWait(0);
    AppIni->SetBusyWritesDeferred([this] {
        if (!settingsBusySince_.isValid())
            settingsBusySince_.start();
        if (!settingsRetry_->isActive())
            settingsRetry_->start();
    });
}

void TMainForm::RetrySettingsWrite()
{
    if (!AppIni)
        return;
    try {
        TAppIniStrictWrites strict(*AppIni);
        AppIni->WritePending();
        settingsBusySince_.invalidate();
    } catch (const ELockBusy& e) {
        settingsRetry_->start();
        if (settingsBusySince_.elapsed() >= TSaveDeadlines::BusyPatienceMs)
            ReportSaveError(e);
    } catch (const std::exception& e) {
        settingsBusySince_.invalidate();
        ReportSaveError(e);
    }
}
