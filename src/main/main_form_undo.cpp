// Undo of a reset or a lap deletion: what it took away is kept until the next change (a start,
// a stop, a lap, a load, another reset or deletion) and Undo puts it back. A reset's run is
// also kept on disk beside "Data.ini", in the results file's format, so that closing the
// program or a crash right after an accidental reset loses nothing.
#include "main/main_form.h"

#include "core/results_text.h"
#include "core/text_lines.h"
#include "platform/file_store.h"
#include "settings/app_ini.h"
#include "settings/instance.h"
#include "shared/vh_lib.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString TMainForm::PreviousRunFileName() const
{
    // Beside the store's file; a store in memory keeps no run on disk.
    const QString store = AppIni ? AppIni->FileName() : QString();
    if (store.isEmpty())
        return {};
    return QFileInfo(store).absoluteDir().filePath(InstancePrefix() + QStringLiteral("Previous run.txt"));
}

void TMainForm::DropUndo()
{
    if (undoKind_ == TUndoKind::None)
        return;
    const bool onDisk = undoKind_ == TUndoKind::Reset || undoKind_ == TUndoKind::PreviousRunFile;
    undoKind_ = TUndoKind::None;
    undoSnapshot_ = {};
    if (onDisk) {
        const QString file = PreviousRunFileName();
        if (!file.isEmpty())
            QFile::remove(file);
    }
    actUndo->setEnabled(false);
}

void TMainForm::KeepForUndo(bool reset)
{
    if (!reset) {
        DropUndo();
        undoSnapshot_ = Watch.Snapshot();
        undoKind_ = TUndoKind::Delete;
        return;
    }
    // A reset of a clear watch takes nothing: an older undo stays. Nor does the start-up's
    // reset, which only clears the window before the saved state is read.
    if (Watch.IsClear || !StartupDone) {
        SetRunning(false);
        return;
    }
    DropUndo();
    TStopwatchSnapshot run = Watch.Snapshot();
    // The reset stops first; the run on disk is the one at that stop.
    SetRunning(false);
    undoSnapshot_ = std::move(run);
    undoKind_ = TUndoKind::Reset;

    const QString file = PreviousRunFileName();
    if (file.isEmpty())
        return;
    TResultsValues v;
    v.lapPrefix = LapPrefix;
    v.lap = Watch.LapTime();
    v.total = Watch.Total();
    v.laps = Watch.Laps;
    Watch.UpdateLayoutFlags();
    v.showDays = Watch.ShowDays;
    try {
        WriteFileAtomically(file, EncodeResultsFile(BuildResultsLines(v, TimeSeparator)),
                            TTemporaryName::Unique);
    } catch (const std::exception& e) {
        // The undo in memory still works; a disk that refuses the copy must not stop the reset.
        HandleBackgroundError(e);
    }
}

void TMainForm::FindPreviousRun()
{
    const QString file = PreviousRunFileName();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    // A watch that is not clear has changed since the reset: the kept run is stale.
    if (!Watch.IsClear) {
        QFile::remove(file);
        return;
    }
    undoKind_ = TUndoKind::PreviousRunFile;
}

void TMainForm::actUndoExecute()
{
    const TUndoKind kind = undoKind_;
    if (kind == TUndoKind::None)
        return;
    const TCommandSerializer::TScope command(Commands);
    const TStopwatchSnapshot snapshot = undoSnapshot_;
    if (kind == TUndoKind::Delete) {
        undoKind_ = TUndoKind::None;
        undoSnapshot_ = {};
        // The first lap that differs is the one that came back; the rows show it selected.
        qsizetype restored = 0;
        while (restored < Watch.Laps.size() && Watch.Laps[restored] == snapshot.Laps.value(restored))
            ++restored;
        Watch.RestoreLaps(snapshot);
        LapsList.LapsReplaced();
        lbAlarmView->SetItemIndex(static_cast<int>(Watch.Laps.size() - restored - 1));
    } else {
        bool running = false;
        if (kind == TUndoKind::Reset) {
            running = Watch.RestoreRun(snapshot);
        } else {
            QByteArray bytes;
            if (ReadWholeFile(PreviousRunFileName(), bytes, 64 * 1024 * 1024))
                Watch.LoadResults(ParseResultsLines(SplitLines(DecodeResultsFile(bytes))));
        }
        DropUndo();
        LapsList.LapsLoaded();
        if (running)
            SetRunning(true);
    }
    ShowReplacedLaps();
}
