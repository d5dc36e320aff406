#pragma once
// The journal of the saved stopwatch: between two saves of "Data.ini", every change (a start, a
// stop, a lap, a reset, a deletion, loaded results) is appended to a small file of its own as
// one record, so a crash loses nothing that was acknowledged. The next save folds the records
// into "Data.ini" and starts the journal afresh. Only the bytes live here: encoding, decoding
// (a torn or damaged tail ends the journal) and the replay over the state read from "Data.ini".
// Writing the file is platform/journal_file's; when to write is the main window's.
//
// Layout, little-endian. Header: "TWJ" 0x01 (format 1), the base hash (u64: which "Data.ini"
// state the records go on top of), a CRC-32 of the twelve bytes before it. Then records: the
// payload's length (u32), its CRC-32 (u32), the payload: a type byte and its fields.
#include "core/date_time.h"
#include "core/stopwatch.h"

#include <QByteArray>
#include <QList>
#include <QStringView>

quint32 Crc32(const char* data, qsizetype size);

// A hash of the saved stopwatch as "Data.ini" holds it: the names and texts of its values, in
// the order they are saved. The same texts give the same hash, whichever process wrote them.
class TStateHash {
public:
    void Add(QStringView name, QStringView text);
    // A value that is not stored.
    void AddMissing(QStringView name);
    // A long list (the laps) goes in as the sum of its items' own hashes: each item's name holds
    // its place, and a save that adds one item works out one hash, not all of them again.
    static quint64 ItemHash(QStringView name, QStringView text);
    static quint64 MissingItemHash(QStringView name);
    void AddList(quint64 itemHashSum);
    quint64 Value() const { return hash_; }

private:
    void Mix(const void* data, qsizetype size);
    quint64 hash_ = 14695981039346656037ULL;
};

enum class TJournalOp : quint8 {
    State = 1,       // a start, a stop or a reset: the stamps and flags; the laps cut to Count
    Lap = 2,         // a lap taken: Value is lap number Count (1-based), the newest
    DeleteLap = 3,   // lap Index (0 = oldest) removed; Count laps remain
    ReplaceLaps = 4, // the laps replaced by Laps (loaded results)
    Fold = 5,        // "Data.ini" is about to hold the state of hash FoldHash
    // A save took its state here; its hash follows later (FoldHash), once the thread that
    // writes "Data.ini" has worked it out, and before "Data.ini" may hold that state.
    FoldPoint = 6, // FoldId
    FoldHash = 7,  // FoldId, FoldHash
};

// What every record but a fold carries: the stopwatch's stamps (UTC-based) and flags after it.
struct TJournalState {
    TDateTime Start = 0;
    TDateTime LapStart = 0;
    TDateTime Stop = 0;
    bool IsClear = true;
    bool IsStopped = true;
};

struct TJournalRecord {
    TJournalOp Op = TJournalOp::State;
    TJournalState State;
    quint32 Count = 0;
    quint32 Index = 0;
    double Value = 0;
    QList<double> Laps;
    quint64 FoldHash = 0;
    quint64 FoldId = 0;
};

inline constexpr qsizetype JournalHeaderSize = 16;
QByteArray EncodeJournalHeader(quint64 baseHash);
QByteArray EncodeJournalRecord(const TJournalRecord& record);

struct TJournal {
    bool Valid = false; // a readable header of this format
    quint64 BaseHash = 0;
    QList<TJournalRecord> Records;
    qsizetype ValidBytes = 0; // the header and the whole records; what follows is a torn tail
};
TJournal DecodeJournal(const QByteArray& bytes);

// Replays the records that "Data.ini" does not hold yet over what was read from it. dataHash is
// the hash of the state "Data.ini" holds: the journal's base (nothing of it folded in yet), or
// the hash of a fold whose write went through before the journal could start afresh (only the
// records after that fold, or after the fold point its FoldHash names). A journal that belongs to neither
// (another program wrote the state since) is left out. Returns the number of records replayed.
int ReplayJournal(const TJournal& journal, quint64 dataHash, TSavedStopwatch& saved);
