/*
 * Turns stopwatch changes into framed, checksummed byte records and back, and replays decoded
 * records over a saved stopwatch. EncodeJournalHeader and EncodeJournalRecord build bytes with
 * TWriter. DecodeJournal walks them with TReader, checking each frame's length and CRC-32 before
 * DecodePayload parses it, and stops at the first frame that fails. ReplayJournal then picks where
 * to begin, from the base hash or a fold record, and applies the rest in order. TStateHash
 * produces the hashes that the header and fold records are compared against.
 */
#include "core/state_journal.h"

#include <QtEndian>
#include <array>
#include <cstring>

namespace {
constexpr char Magic[4] = {'T', 'W', 'J', '\x01'};
// A record larger than this is damage: the biggest is a list of loaded laps.
constexpr quint32 MaxPayload = 64 * 1024 * 1024;
// Payload bytes of a TJournalState: three 8-byte stamps and one flags byte, 25 in all.
constexpr qsizetype StateSize = 3 * 8 + 1;

// Built once, on the first call. Entry i is the reflected CRC-32 remainder of byte i, so Crc32
// handles one byte per lookup.
const std::array<quint32, 256>& CrcTable()
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

// Appends little-endian fields to bytes. Doubles go in as their raw 64-bit pattern, so the reader
// gets back the same value bit for bit, NaN included.
class TWriter {
public:
    void U8(quint8 v) { bytes.append(static_cast<char>(v)); }
    void U32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
    }
    void U64(quint64 v)
    {
        char b[8];
        qToLittleEndian(v, b);
        bytes.append(b, 8);
    }
    void F64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        U64(bits);
    }
    QByteArray bytes;
};

// Reads little-endian fields with no bounds check of its own; every caller checks Has for the
// whole width before reading.
class TReader {
public:
    TReader(const char* data, qsizetype size) : p_(data), end_(data + size) {}
    bool Has(qsizetype n) const { return end_ - p_ >= n; }
    quint8 U8() { return static_cast<quint8>(*p_++); }
    quint32 U32()
    {
        const quint32 v = qFromLittleEndian<quint32>(p_);
        p_ += 4;
        return v;
    }
    quint64 U64()
    {
        const quint64 v = qFromLittleEndian<quint64>(p_);
        p_ += 8;
        return v;
    }
    double F64()
    {
        const quint64 bits = U64();
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    bool AtEnd() const { return p_ == end_; }

private:
    const char* p_;
    const char* end_;
};

void WriteState(TWriter& w, const TJournalState& s)
{
    w.F64(s.Start);
    w.F64(s.LapStart);
    w.F64(s.Stop);
    // Bit 0 is IsClear and bit 1 is IsStopped. ReadState reads the same bits back and ignores any
    // others.
    w.U8(static_cast<quint8>((s.IsClear ? 1 : 0) | (s.IsStopped ? 2 : 0)));
}

TJournalState ReadState(TReader& r)
{
    TJournalState s;
    s.Start = r.F64();
    s.LapStart = r.F64();
    s.Stop = r.F64();
    const quint8 flags = r.U8();
    s.IsClear = flags & 1;
    s.IsStopped = flags & 2;
    return s;
}

// One payload; false when it is not a record of this format (the journal ends there).
bool DecodePayload(const char* data, qsizetype size, TJournalRecord& record)
{
    // Fold records are 9 or 17 bytes including the type byte. Every other type carries the state
    // and a count first, so it needs at least 1 + 25 + 4 = 30 bytes. Bytes left over after a known
    // record also reject it, through AtEnd.
    TReader r(data, size);
    if (!r.Has(1))
        return false;
    record.Op = static_cast<TJournalOp>(r.U8());
    switch (record.Op) {
    case TJournalOp::Fold:
        if (!r.Has(8))
            return false;
        record.FoldHash = r.U64();
        return r.AtEnd();
    case TJournalOp::FoldPoint:
        if (!r.Has(8))
            return false;
        record.FoldId = r.U64();
        return r.AtEnd();
    case TJournalOp::FoldHash:
        if (!r.Has(16))
            return false;
        record.FoldId = r.U64();
        record.FoldHash = r.U64();
        return r.AtEnd();
    default:
        break;
    }
    if (!r.Has(StateSize + 4))
        return false;
    record.State = ReadState(r);
    record.Count = r.U32();
    switch (record.Op) {
    case TJournalOp::State:
        break;
    case TJournalOp::Lap:
        // Replay trims to Count - 1 before appending, so a lap numbered zero cannot be replayed
        // and is rejected here.
        if (!r.Has(8) || record.Count == 0)
            return false;
        record.Value = r.F64();
        break;
    case TJournalOp::DeleteLap:
        if (!r.Has(4))
            return false;
        record.Index = r.U32();
        break;
    case TJournalOp::ReplaceLaps:
        // The count is widened before multiplying, so a large Count cannot wrap around and pass
        // the check; for example, Count 3 needs 24 more bytes.
        if (!r.Has(static_cast<qsizetype>(record.Count) * 8))
            return false;
        record.Laps.reserve(record.Count);
        for (quint32 i = 0; i < record.Count; ++i)
            record.Laps.append(r.F64());
        break;
    default:
        // An unknown type byte ends the journal like damage, even when its length and CRC were
        // right.
        return false;
    }
    return r.AtEnd();
}

// Pairs the journal's UTC-based stamp with the local stamp that LocalFromUtcStamp derives from it,
// the two forms a TSavedStamp holds.
TSavedStamp SavedStamp(TDateTime utc)
{
    return {LocalFromUtcStamp(utc), utc};
}
} // namespace

quint32 Crc32(const char* data, qsizetype size)
{
    const auto& table = CrcTable();
    // All 32 bits are inverted before and after the loop; empty input gives 0.
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        c = table[(c ^ static_cast<quint8>(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void TStateHash::Mix(const void* data, qsizetype size)
{
    // FNV-1a, 64 bits.
    const auto* p = static_cast<const unsigned char*>(data);
    for (qsizetype i = 0; i < size; ++i) {
        // Each input byte is xored in and the state is multiplied by the 64-bit FNV prime,
        // starting from the offset basis that hash_ is initialised to.
        hash_ ^= p[i];
        hash_ *= 1099511628211ULL;
    }
}

void TStateHash::Add(QStringView name, QStringView text)
{
    // UTF-16 code units go in as raw bytes, two per unit. A name with empty text mixes the name,
    // '=' and '\n', while AddMissing mixes the name and a NUL, so a missing value and an empty one
    // hash differently.
    Mix(name.utf16(), name.size() * 2);
    const char16_t eq = u'=';
    Mix(&eq, 2);
    Mix(text.utf16(), text.size() * 2);
    const char16_t end = u'\n';
    Mix(&end, 2);
}

void TStateHash::AddMissing(QStringView name)
{
    Mix(name.utf16(), name.size() * 2);
    const char16_t none = u'\0';
    Mix(&none, 2);
}

namespace {
// Spreads an item's hash over all 64 bits before it is summed (the finaliser of SplitMix64).
quint64 Spread(quint64 h)
{
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ULL;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBULL;
    return h ^ (h >> 31);
}
} // namespace

quint64 TStateHash::ItemHash(QStringView name, QStringView text)
{
    // A fresh hash per item keeps each item's value independent of what was mixed before it, so a
    // sum can be updated one item at a time.
    TStateHash h;
    h.Add(name, text);
    return Spread(h.Value());
}

quint64 TStateHash::MissingItemHash(QStringView name)
{
    TStateHash h;
    h.AddMissing(name);
    return Spread(h.Value());
}

void TStateHash::AddList(quint64 itemHashSum)
{
    // The sum goes in as its 8 bytes in memory order.
    Mix(&itemHashSum, sizeof itemHashSum);
}

QByteArray EncodeJournalHeader(quint64 baseHash)
{
    TWriter w;
    w.bytes.append(Magic, 4);
    w.U64(baseHash);
    // The CRC covers the four magic bytes and the base hash, the 12 bytes that DecodeJournal
    // checks.
    w.U32(Crc32(w.bytes.constData(), w.bytes.size()));
    return w.bytes;
}

QByteArray EncodeJournalRecord(const TJournalRecord& record)
{
    TWriter payload;
    payload.U8(static_cast<quint8>(record.Op));
    if (record.Op == TJournalOp::Fold) {
        payload.U64(record.FoldHash);
    } else if (record.Op == TJournalOp::FoldPoint) {
        payload.U64(record.FoldId);
    } else if (record.Op == TJournalOp::FoldHash) {
        payload.U64(record.FoldId);
        payload.U64(record.FoldHash);
    } else {
        WriteState(payload, record.State);
        const bool replace = record.Op == TJournalOp::ReplaceLaps;
        // ReplaceLaps stores the size of Laps as its count, whatever Count holds; the decoder then
        // reads exactly that many laps.
        payload.U32(replace ? static_cast<quint32>(record.Laps.size()) : record.Count);
        if (record.Op == TJournalOp::Lap)
            payload.F64(record.Value);
        else if (record.Op == TJournalOp::DeleteLap)
            payload.U32(record.Index);
        else if (replace)
            for (const double lap : record.Laps)
                payload.F64(lap);
    }
    TWriter w;
    // Frame: payload length, payload CRC-32, then the payload. This matches the 8-byte head that
    // DecodeJournal reads.
    w.U32(static_cast<quint32>(payload.bytes.size()));
    w.U32(Crc32(payload.bytes.constData(), payload.bytes.size()));
    w.bytes.append(payload.bytes);
    return w.bytes;
}

TJournal DecodeJournal(const QByteArray& bytes)
{
    TJournal journal;
    // Short or foreign bytes give an invalid journal with no records and ValidBytes 0.
    if (bytes.size() < JournalHeaderSize || std::memcmp(bytes.constData(), Magic, 4) != 0)
        return journal;
    TReader header(bytes.constData() + 4, 12);
    journal.BaseHash = header.U64();
    // A header CRC mismatch also leaves Valid false, even though BaseHash has already been read.
    if (header.U32() != Crc32(bytes.constData(), 12))
        return journal;
    journal.Valid = true;
    qsizetype at = JournalHeaderSize;
    while (bytes.size() - at >= 8) {
        TReader head(bytes.constData() + at, 8);
        const quint32 size = head.U32();
        const quint32 crc = head.U32();
        // A zero length, a length over MaxPayload, or one that runs past the end marks a torn or
        // damaged tail; the records before it are kept.
        if (size == 0 || size > MaxPayload || bytes.size() - at - 8 < static_cast<qsizetype>(size))
            break;
        const char* payload = bytes.constData() + at + 8;
        TJournalRecord record;
        if (Crc32(payload, size) != crc || !DecodePayload(payload, size, record))
            break;
        journal.Records.append(std::move(record));
        at += 8 + size;
    }
    // at is the offset just past the last whole record, or 16 when no record decoded.
    journal.ValidBytes = at;
    return journal;
}

int ReplayJournal(const TJournal& journal, quint64 dataHash, TSavedStopwatch& saved)
{
    if (!journal.Valid)
        return 0;
    qsizetype first = -1;
    // Data.ini still holds the base state, so every record applies.
    if (dataHash == journal.BaseHash) {
        first = 0;
    } else {
        // Scans from the newest record, so the latest fold naming dataHash decides. Non-fold
        // records are passed over by the op checks below.
        for (qsizetype i = journal.Records.size() - 1; i >= 0 && first < 0; --i) {
            const TJournalRecord& r = journal.Records[i];
            if (r.FoldHash != dataHash)
                continue;
            if (r.Op == TJournalOp::Fold) {
                first = i + 1;
            } else if (r.Op == TJournalOp::FoldHash) {
                // Records between the point and its hash came after the state it names.
                for (qsizetype j = i - 1; j >= 0; --j) {
                    if (journal.Records[j].Op == TJournalOp::FoldPoint &&
                        journal.Records[j].FoldId == r.FoldId) {
                        first = j + 1;
                        break;
                    }
                }
            }
        }
    }
    // No base or fold matches, so Data.ini holds a state the journal does not build on, and saved
    // is left untouched.
    if (first < 0)
        return 0;
    int replayed = 0;
    for (qsizetype i = first; i < journal.Records.size(); ++i) {
        const TJournalRecord& r = journal.Records[i];
        if (r.Op == TJournalOp::Fold || r.Op == TJournalOp::FoldPoint || r.Op == TJournalOp::FoldHash)
            continue;
        // Every non-fold record carries the whole state after it, so each one overwrites the
        // stamps and flags and the last one wins.
        saved.StartTime = SavedStamp(r.State.Start);
        saved.StartTimeLap = SavedStamp(r.State.LapStart);
        saved.StopTime = SavedStamp(r.State.Stop);
        saved.IsClear = r.State.IsClear;
        saved.IsStopped = r.State.IsStopped;
        switch (r.Op) {
        case TJournalOp::State:
            // Laps are only cut here, never added: Count 2 over three laps leaves the two oldest.
            if (saved.Laps.size() > r.Count)
                saved.Laps.resize(r.Count);
            break;
        case TJournalOp::Lap:
            // The lap is number Count; what stands at its place or after it is older than it.
            if (saved.Laps.size() >= r.Count)
                saved.Laps.resize(r.Count - 1);
            saved.Laps.append(r.Value);
            break;
        case TJournalOp::DeleteLap:
            // An index past the end of the laps is skipped, yet the record still counts as
            // replayed.
            if (r.Index < saved.Laps.size())
                saved.Laps.removeAt(r.Index);
            break;
        case TJournalOp::ReplaceLaps:
            saved.Laps = r.Laps;
            break;
        case TJournalOp::Fold:
        case TJournalOp::FoldPoint:
        case TJournalOp::FoldHash:
            break;
        }
        // Fold records skipped above are not counted.
        ++replayed;
    }
    return replayed;
}
