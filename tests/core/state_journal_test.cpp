/*
 * Checks the stopwatch's append-only journal. Records built here are encoded after a header that
 * carries a base hash, decoded back, and replayed over the laps read from "Data.ini". Decoding
 * must keep each whole record before a torn or damaged one and refuse headers it cannot read.
 * Replay applies only the records the file does not already hold, judged by comparing the file's
 * hash with the base hash and with Fold marks or FoldPoint/FoldHash pairs. A last test checks that
 * the state hash tells apart texts, names and missing values.
 */
#include "core/state_journal.h"

#include <gtest/gtest.h>

namespace {
// Stamps are counted in days, so one second is 1/86400 of a unit and every duration below is a
// multiple of it.
constexpr double Second = 1.0 / 86400.0;
constexpr TDateTime T0 = 46000.5; // a day in 2025, UTC-based

// A lap record as a running watch writes it: the lap start sits the new total past the start, and
// Count carries the lap's number.
TJournalRecord Lap(quint32 number, double total)
{
    TJournalRecord r;
    r.Op = TJournalOp::Lap;
    r.State = {T0, T0 + total, T0, false, false};
    r.Count = number;
    r.Value = total;
    return r;
}

// A whole-state record with stamps fixed 3 s and 9 s past T0, so each stamp field reads back
// distinct; count is the lap count kept.
TJournalRecord State(bool stopped, quint32 count, bool clear = false)
{
    TJournalRecord r;
    r.Op = TJournalOp::State;
    r.State = {T0, T0 + 3 * Second, T0 + 9 * Second, clear, stopped};
    r.Count = count;
    return r;
}

// Built on a stopped state record, so a delete also carries the state and the lap count left after
// it.
TJournalRecord Delete(quint32 index, quint32 remaining)
{
    TJournalRecord r = State(true, remaining);
    r.Op = TJournalOp::DeleteLap;
    r.Index = index;
    return r;
}

// Count stays 0 here; the round-trip test expects it to read back as the number of laps given.
TJournalRecord Replace(QList<double> laps)
{
    TJournalRecord r = State(true, 0);
    r.Op = TJournalOp::ReplaceLaps;
    r.Laps = std::move(laps);
    return r;
}

// Fold-kind records carry only a hash and an id; their state fields keep their defaults.
TJournalRecord Fold(quint64 hash)
{
    TJournalRecord r;
    r.Op = TJournalOp::Fold;
    r.FoldHash = hash;
    return r;
}

TJournalRecord FoldPoint(quint64 id)
{
    TJournalRecord r;
    r.Op = TJournalOp::FoldPoint;
    r.FoldId = id;
    return r;
}

TJournalRecord FoldHash(quint64 id, quint64 hash)
{
    TJournalRecord r;
    r.Op = TJournalOp::FoldHash;
    r.FoldId = id;
    r.FoldHash = hash;
    return r;
}

// The header comes first, holding the base hash that replay compares against, then each record's
// encoding back to back, so the byte offsets used below are sums of these sizes.
QByteArray Journal(quint64 base, const QList<TJournalRecord>& records)
{
    QByteArray bytes = EncodeJournalHeader(base);
    for (const TJournalRecord& r : records)
        bytes += EncodeJournalRecord(r);
    return bytes;
}

TEST(StateJournal, EveryKindOfRecordReadsBackAsWritten)
{
    // One record of every kind, with a negative lap total and a 64-bit id whose top bit is set, so
    // signs and high bits must survive encoding.
    const QList<TJournalRecord> written = {State(false, 0),
                                           Lap(1, 5 * Second),
                                           Lap(2, -3 * Second),
                                           Delete(0, 1),
                                           Replace({1 * Second, 2 * Second}),
                                           Fold(77),
                                           FoldPoint(0xFEDCBA9876543210),
                                           FoldHash(0xFEDCBA9876543210, 78),
                                           State(true, 0, true)};
    const QByteArray bytes = Journal(42, written);
    const TJournal j = DecodeJournal(bytes);
    ASSERT_TRUE(j.Valid);
    EXPECT_EQ(j.BaseHash, 42u);
    // ValidBytes equal to the whole size means no trailing byte was set aside as a torn record.
    EXPECT_EQ(j.ValidBytes, bytes.size());
    ASSERT_EQ(j.Records.size(), written.size());
    for (qsizetype i = 0; i < written.size(); ++i) {
        const TJournalRecord& a = written[i];
        const TJournalRecord& b = j.Records[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(a.Op, b.Op);
        // Fold-kind records hold no state, so only their hash and id are compared.
        if (a.Op == TJournalOp::Fold || a.Op == TJournalOp::FoldPoint || a.Op == TJournalOp::FoldHash) {
            EXPECT_EQ(a.FoldHash, b.FoldHash);
            EXPECT_EQ(a.FoldId, b.FoldId);
            continue;
        }
        EXPECT_EQ(a.State.Start, b.State.Start);
        EXPECT_EQ(a.State.LapStart, b.State.LapStart);
        EXPECT_EQ(a.State.Stop, b.State.Stop);
        EXPECT_EQ(a.State.IsClear, b.State.IsClear);
        EXPECT_EQ(a.State.IsStopped, b.State.IsStopped);
        // A ReplaceLaps record is built with Count 0 but reads back with its lap count, e.g. 2 for
        // the Replace above.
        EXPECT_EQ(a.Op == TJournalOp::ReplaceLaps ? static_cast<quint32>(a.Laps.size()) : a.Count, b.Count);
        EXPECT_EQ(a.Value, b.Value);
        EXPECT_EQ(a.Index, b.Index);
        EXPECT_EQ(a.Laps, b.Laps);
    }
}

// A crash can cut the last append anywhere; whatever it left, the records before it stand and
// the cut one is not read.
TEST(StateJournal, ATornTailIsLeftOutWhereverTheCutFalls)
{
    const QByteArray whole = Journal(1, {Lap(1, Second), Lap(2, 2 * Second), Lap(3, 3 * Second)});
    // The offset where the third record begins: the whole size less that record's own encoding.
    const qsizetype lastRecord = whole.size() - EncodeJournalRecord(Lap(3, 3 * Second)).size();
    // Every cut, from dropping the third record entirely to leaving it one byte short, must read
    // as the first two records, with ValidBytes ending where the third one starts.
    for (qsizetype cut = lastRecord; cut < whole.size(); ++cut) {
        const TJournal j = DecodeJournal(whole.left(cut));
        ASSERT_TRUE(j.Valid) << cut;
        EXPECT_EQ(j.Records.size(), 2) << cut;
        EXPECT_EQ(j.ValidBytes, lastRecord) << cut;
    }
}

struct DamageCase {
    const char* name;
    qsizetype offsetFromEnd; // the byte changed, counted back from the end of the second record
    qsizetype recordsRead;
    bool valid;
};

class JournalDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(JournalDamage, EndsTheJournalAtTheDamage)
{
    const DamageCase& c = GetParam();
    QByteArray bytes = Journal(5, {Lap(1, Second), Lap(2, 2 * Second)});
    // A positive offset counts back from the end; a negative one, -k, picks byte k-1 from the
    // start, so -1 is byte 0 and -6 is byte 5 of the header.
    const qsizetype at = c.offsetFromEnd < 0 ? -c.offsetFromEnd - 1 : bytes.size() - c.offsetFromEnd;
    // XOR with 0x5A always changes the byte, whatever it held.
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    const TJournal j = DecodeJournal(bytes);
    EXPECT_EQ(j.Valid, c.valid);
    EXPECT_EQ(j.Records.size(), c.recordsRead);
}

// Damage inside the last record drops only that record and keeps the journal valid with one
// record; damage in the header drops everything and marks the journal invalid.
INSTANTIATE_TEST_SUITE_P(StateJournal, JournalDamage,
                         ::testing::Values(DamageCase{"a_payload_byte_of_the_last_record", 3, 1, true},
                                           DamageCase{"the_length_of_the_last_record", 46, 1, true},
                                           DamageCase{"the_magic", -1, 0, false},
                                           DamageCase{"the_base_hash", -6, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StateJournal, BytesOfAnotherFormatAreNoJournal)
{
    // Empty input, INI text and a header whose byte 3 is set to 2 must all be refused rather than
    // read as records.
    EXPECT_FALSE(DecodeJournal(QByteArray()).Valid);
    EXPECT_FALSE(DecodeJournal(QByteArray("[Main]\r\nLapsCount=3\r\n")).Valid);
    QByteArray future = EncodeJournalHeader(1);
    future[3] = '\x02';
    EXPECT_FALSE(DecodeJournal(future).Valid);
}

// Laps are compared in whole milliseconds, since day fractions such as 3/86400 do not compare
// exactly as doubles.
QList<qint64> LapMs(const QList<double>& laps)
{
    QList<qint64> ms;
    for (const double l : laps)
        ms << RoundToMs(l);
    return ms;
}

// What "Data.ini" gave: two laps, stopped.
TSavedStopwatch FromDataIni()
{
    TSavedStopwatch s;
    s.IsClear = false;
    s.Laps = {1 * Second, 2 * Second};
    return s;
}

TEST(StateJournal, ReplaysEveryKindOfChangeOverTheFile)
{
    // Base hash 9 matches the file, so all five records apply: laps 1 and 2 gain 3 and 4, the
    // delete at index 1 drops the 2 s lap, and then 5 s is added, giving 1, 3, 4, 5.
    const TJournal j = DecodeJournal(Journal(
        9, {State(false, 2), Lap(3, 3 * Second), Lap(4, 4 * Second), Delete(1, 3), Lap(4, 5 * Second)}));
    TSavedStopwatch s = FromDataIni();
    // The returned 5 matches the five records applied.
    EXPECT_EQ(ReplayJournal(j, 9, s), 5);
    EXPECT_EQ(LapMs(s.Laps), (QList<qint64>{1000, 3000, 4000, 5000}));
    EXPECT_FALSE(s.IsStopped);
    EXPECT_EQ(s.StartTime.Utc, T0);
    EXPECT_EQ(RoundToMs(s.StartTimeLap.Utc - T0), 5000) << "the stamps of the newest record";
    // The replayed local stamp equals the local reading of its UTC stamp.
    EXPECT_EQ(RoundToMs(LocalFromUtcStamp(s.StartTime.Utc) - s.StartTime.Local), 0);

    TSavedStopwatch reset = FromDataIni();
    // A clear state record empties the laps, whatever the file held.
    ReplayJournal(DecodeJournal(Journal(9, {State(true, 0, true)})), 9, reset);
    EXPECT_TRUE(reset.Laps.isEmpty());
    EXPECT_TRUE(reset.IsClear);

    TSavedStopwatch loaded = FromDataIni();
    // ReplaceLaps swaps the file's two laps for its own list instead of appending to them.
    ReplayJournal(DecodeJournal(Journal(9, {Replace({7 * Second})})), 9, loaded);
    EXPECT_EQ(LapMs(loaded.Laps), (QList<qint64>{7000}));
}

struct FoldCase {
    const char* name;
    QList<TJournalRecord> records; // over base 9: "Data.ini" with laps 1 and 2
    quint64 dataHash;              // what "Data.ini" holds
    int dataLaps;                  // how many of laps 1, 2, 3 … it holds
    QList<qint64> laps;
};

class JournalFold : public ::testing::TestWithParam<FoldCase> {};

// A save marks its place in the journal, then "Data.ini" is written, then the journal starts
// afresh; a crash between any two of them neither loses nor doubles a lap. The older form says
// the hash at the place itself (Fold); the newer marks the place (FoldPoint) and says its hash
// later (FoldHash), once the writing thread has worked it out: records between the two came
// after the saved state.
TEST_P(JournalFold, ReplaysOnlyWhatDataIniDoesNotHold)
{
    const FoldCase& c = GetParam();
    TSavedStopwatch s;
    // The file's laps are 1 s, 2 s and so on, up to dataLaps.
    for (int i = 1; i <= c.dataLaps; ++i)
        s.Laps << i * Second;
    // dataHash stands for the hash of the file as read; replay compares it with the base 9 and
    // with the fold hashes to decide where to begin.
    ReplayJournal(DecodeJournal(Journal(9, c.records)), c.dataHash, s);
    EXPECT_EQ(LapMs(s.Laps), c.laps);
}

// Base 9 holds laps 1 and 2; hash 20 stands for a file with laps 1 to 4, so lap 5 is the only
// record after the Fold.
const QList<TJournalRecord> OlderFold = {Lap(3, 3 * Second), Lap(4, 4 * Second), Fold(20),
                                         Lap(5, 5 * Second)};
// The save took three laps; lap 4 came before its hash was known.
const QList<TJournalRecord> LaterHash = {Lap(3, 3 * Second), FoldPoint(1), Lap(4, 4 * Second),
                                         FoldHash(1, 20), Lap(5, 5 * Second)};

// Hash 9 replays from the start, hash 20 replays from its fold place, and an unknown hash such as
// 31 replays nothing. With LaterHash, replay begins at the point, so lap 4, written before the
// hash, is applied over the file's three laps. When an id repeats, replaying from the first
// FoldPoint(1) would add lap 3 twice; the expected 1 to 4 shows the nearer point is used. In the
// last case only lap 4 is applied, once.
INSTANTIATE_TEST_SUITE_P(
    StateJournal, JournalFold,
    ::testing::Values(
        FoldCase{"crash_before_the_file_was_written", OlderFold, 9, 2, {1000, 2000, 3000, 4000, 5000}},
        FoldCase{"crash_after_the_file_was_written", OlderFold, 20, 4, {1000, 2000, 3000, 4000, 5000}},
        FoldCase{"a_file_another_program_wrote_since", OlderFold, 31, 2, {1000, 2000}},
        FoldCase{
            "a_hash_said_later_before_the_file_was_written", LaterHash, 9, 2, {1000, 2000, 3000, 4000, 5000}},
        FoldCase{"a_lap_between_a_point_and_its_hash", LaterHash, 20, 3, {1000, 2000, 3000, 4000, 5000}},
        // A journal that went on after a restart may hold an id twice: the nearest point before
        // the hash is its own.
        FoldCase{"a_point_named_again_after_a_restart",
                 {FoldPoint(1), Lap(3, 3 * Second), FoldPoint(1), Lap(4, 4 * Second), FoldHash(1, 20)},
                 20,
                 3,
                 {1000, 2000, 3000, 4000}},
        FoldCase{"a_hash_whose_point_is_not_there",
                 {Lap(3, 3 * Second), FoldHash(1, 20)},
                 20,
                 3,
                 {1000, 2000, 3000}},
        FoldCase{"the_same_state_saved_twice",
                 {Lap(3, 3 * Second), FoldPoint(1), FoldHash(1, 20), FoldPoint(2), FoldHash(2, 20),
                  Lap(4, 4 * Second)},
                 20,
                 3,
                 {1000, 2000, 3000, 4000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StateHash, FollowsTheTextsAndTheirNames)
{
    // The hash must change with the text or with its name, and a missing value must hash
    // differently from an empty text.
    auto hash = [](const QString& name, const QString& text) {
        TStateHash h;
        h.Add(name, text);
        return h.Value();
    };
    // Two separate hash objects fed the same pair agree.
    EXPECT_EQ(hash("Lap0", "1.5"), hash("Lap0", "1.5"));
    EXPECT_NE(hash("Lap0", "1.5"), hash("Lap0", "1,5"));
    EXPECT_NE(hash("Lap0", "1.5"), hash("Lap1", "1.5"));
    TStateHash missing;
    missing.AddMissing(u"Lap0");
    EXPECT_NE(missing.Value(), hash("Lap0", ""));
}
} // namespace
