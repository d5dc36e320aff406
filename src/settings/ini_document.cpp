/*
 * Keeps an INI file as one UTF-8 buffer plus an append-only buffer of later writes, with every
 * name and value held as an offset and size into one of them. Parse scans the lines in place and
 * fills sections and entries. A lookup folds the name's case, hashes it, probes the section's
 * open-addressing table, then compares the stored spelling with the folded key. Writes append
 * bytes to added_ instead of editing text_, and removals only mark the entry. Serialize writes
 * what is live, and Rebase or Over then points every offset into those bytes so added_ can go.
 */
#include "settings/ini_document.h"

#include "core/cp1252.h"
#include "core/text_lines.h"

#include <QStringDecoder>
#include <QVarLengthArray>
#include <charconv>
#include <cstring>

namespace {
using TKey = QVarLengthArray<char, 128>;

const QByteArray Bom("\xEF\xBB\xBF");

constexpr char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool IsAscii(QByteArrayView v)
{
    for (const char c : v)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

void SetKey(TKey& key, const QByteArray& folded)
{
    key.resize(folded.size());
    std::memcpy(key.data(), folded.constData(), static_cast<size_t>(folded.size()));
}

// The case-folded UTF-8 form names are compared and hashed by; plain ASCII needs no QString.
void FoldUtf8(QByteArrayView name, TKey& key)
{
    // Only pure ASCII takes the byte-wise path, so "ABC" becomes "abc"; a name with any byte from
    // 0x80 up is case-folded as a whole by Qt.
    if (IsAscii(name)) {
        key.resize(name.size());
        for (qsizetype i = 0; i < name.size(); ++i)
            key[i] = AsciiLower(name[i]);
        return;
    }
    SetKey(key, QString::fromUtf8(name).toCaseFolded().toUtf8());
}

// Must give the same key as FoldUtf8 for the same name, since keys built from QString callers are
// hashed against entries folded from UTF-8: both lower ASCII one unit at a time and send anything
// else through toCaseFolded().toUtf8().
void FoldText(QStringView name, TKey& key)
{
    key.resize(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // The first non-ASCII unit throws away the ASCII already lowered and folds the whole name,
        // which also resizes key to the UTF-8 length.
        if (c >= 0x80) {
            SetKey(key, name.toString().toCaseFolded().toUtf8());
            return;
        }
        key[i] = AsciiLower(static_cast<char>(c));
    }
}

quint32 HashKey(QByteArrayView key)
{
    quint64 h = 14695981039346656037ULL;
    for (const char c : key) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    // FNV alone leaves names that differ in their last digits close together in the table.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    // Truncated to the 32 bits TEntry stores; a 16-slot table then looks only at the lowest 4
    // bits.
    return static_cast<quint32>(h);
}

// Compares a name in its stored spelling with an already folded key. For ASCII it lowers each byte
// in turn without making a copy; otherwise it folds the name first. "Lap1" matches the key "lap1".
bool NameIs(QByteArrayView name, QByteArrayView key)
{
    if (IsAscii(name)) {
        if (name.size() != key.size())
            return false;
        for (qsizetype i = 0; i < name.size(); ++i)
            if (AsciiLower(name[i]) != key[i])
                return false;
        return true;
    }
    TKey folded;
    FoldUtf8(name, folded);
    return QByteArrayView(folded.constData(), folded.size()) == key;
}

QByteArrayView View(const TKey& key)
{
    return {key.constData(), key.size()};
}

// Valid as Qt's UTF-8 decoder judges it. Checked in pieces that end after a plain ASCII byte,
// which no character spans, so a big file never needs a decoded copy.
bool IsValidUtf8(QByteArrayView bytes)
{
    // Leading ASCII is skipped without the decoder, so a file of only ASCII returns true without
    // decoding anything.
    qsizetype p = 0;
    while (p < bytes.size() && static_cast<unsigned char>(bytes[p]) < 0x80)
        ++p;
    constexpr qsizetype Piece = 64 * 1024;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    while (p < bytes.size()) {
        qsizetype end = std::min(p + Piece, bytes.size());
        // Stretches the piece until its last byte is ASCII, so a multi-byte character is never
        // split between two stateless decodes; a run of non-ASCII bytes reaching the end takes the
        // piece to the buffer's end.
        while (end < bytes.size() && static_cast<unsigned char>(bytes[end - 1]) >= 0x80)
            ++end;
        const QString piece = decoder.decode(bytes.sliced(p, end - p));
        if (decoder.hasError())
            return false;
        p = end;
    }
    return true;
}
} // namespace

// Returns text itself when it has no CR or LF.
QString TIniDocument::OneLine(const QString& text)
{
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString s = text;
    // CR LF is replaced before lone CR and LF, so it becomes a single blank: "a\r\nb" gives "a b",
    // not "a  b".
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

// Only a UTF-8 mark sets wasUtf8Bom; a UTF-16 mark is two bytes, skipped before decoding.
QString TIniDocument::Decode(const QByteArray& bytes, bool* wasUtf8Bom)
{
    if (wasUtf8Bom)
        *wasUtf8Bom = false;
    if (bytes.startsWith(Bom)) {
        if (wasUtf8Bom)
            *wasUtf8Bom = true;
        // Bytes after a UTF-8 mark are taken as UTF-8 whatever they hold; only unmarked bytes can
        // fall back to Windows-1252.
        return QString::fromUtf8(bytes.mid(3));
    }
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringDecoder::Utf16LE);
        return d.decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16BE);
        return d.decode(bytes.mid(2));
    }
    // Without a mark the system's 8-bit encoding applies, which is UTF-8 here; a file that is
    // not valid UTF-8 most likely came from a Windows machine's code page.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return DecodeCp1252(bytes);
}

TIniDocument TIniDocument::Parse(const QByteArray& bytes, bool* wasUtf8Bom)
{
    TIniDocument doc;
    qsizetype start = 0;
    const bool utf8Bom = bytes.startsWith(Bom);
    if (wasUtf8Bom)
        *wasUtf8Bom = utf8Bom;
    // Valid UTF-8 is kept as read, shared with the caller; anything else is converted once.
    if (utf8Bom && IsValidUtf8(QByteArrayView(bytes).sliced(3))) {
        doc.text_ = bytes;
        start = 3;
    } else if (!utf8Bom && !bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF") &&
               IsValidUtf8(bytes)) {
        doc.text_ = bytes;
    } else {
        // Decode's result carries no mark, so start stays 0. UTF-16 files and invalid UTF-8 are
        // stored as UTF-8, so offsets and NameIs work on one encoding.
        doc.text_ = Decode(bytes).toUtf8();
    }

    const char* const data = doc.text_.constData();
    const qsizetype n = doc.text_.size();
    TSection* current = nullptr;
    TKey key;
    for (qsizetype p = start; p < n;) {
        qsizetype e = p;
        while (e < n && data[e] != '\n' && data[e] != '\r')
            ++e;
        // Every character up to the blank counts as space when trimming a line, control
        // characters included, so a stray end-of-file mark or tab never becomes part of a name.
        const QByteArrayView line = TrimBlanksEnd(TrimBlanksStart(QByteArrayView(data + p, e - p)));
        // Offset of the trimmed line's first byte, which for an entry line is also the name's
        // first byte.
        const auto lineAt = static_cast<quint32>(line.data() - data);
        // Steps over one line end, with CR LF counting as one, so "a\r\n\r\nb" gives the lines
        // "a", "" and "b".
        p = e + (e + 1 < n && data[e] == '\r' && data[e + 1] == '\n' ? 2 : 1);
        if (line.isEmpty() || line[0] == ';')
            continue;
        // A header needs both brackets after trimming. "[]" names an empty section, and a header
        // repeated in any case reopens the section already made.
        if (line[0] == '[' && line.back() == ']') {
            current = doc.FindSection(line.sliced(1, line.size() - 2), true);
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        // Lines before the first header and lines without "=" are skipped; only the first "="
        // splits, so a value may contain more.
        if (!current || eq < 0)
            continue;
        // Only the name's end is trimmed, because the line's start already is: "a = b" gives name
        // "a" and value "b".
        const QByteArrayView name = TrimBlanksEnd(line.first(eq));
        const QByteArrayView value = TrimBlanksStart(line.sliced(eq + 1));
        FoldUtf8(name, key);
        const quint32 hash = HashKey(View(key));
        quint32* slot = doc.Slot(*current, View(key), hash);
        // A later duplicate of a name is dropped and the first kept. No entry is removed during
        // parsing, so any filled slot is a live match.
        if (*slot != NoEntry)
            continue;
        *slot = static_cast<quint32>(current->entries.size());
        current->entries.push_back(TEntry{lineAt, static_cast<quint32>(name.size()),
                                          static_cast<quint32>(value.data() - data),
                                          static_cast<quint32>(value.size()), hash});
        // Keeps the table at least twice the entry count, so every probe reaches an empty slot.
        if (current->entries.size() * 2 > current->table.size())
            Rehash(*current);
    }
    return doc;
}

QByteArray TIniDocument::Serialize() const
{
    // Sizes the output first so it is filled in one allocation. Each section costs its name plus 6
    // bytes ("[", "]\r\n" and the closing "\r\n"), and each live entry its name plus value plus 3
    // ("=" and "\r\n").
    qsizetype size = Bom.size();
    for (const TSection& s : sections_) {
        size += s.name.size() + 6;
        for (const TEntry& e : s.entries)
            if (e.valueSize != NoEntry)
                size += e.nameSize + e.valueSize + 3;
    }
    QByteArray out(size, Qt::Uninitialized);
    char* p = out.data();
    auto put = [&p](QByteArrayView v) {
        std::memcpy(p, v.data(), static_cast<size_t>(v.size()));
        p += v.size();
    };
    put(Bom);
    // Removed entries are left out, but a section left with none still gets its header and blank
    // line.
    for (const TSection& s : sections_) {
        put("[");
        put(s.name);
        put("]\r\n");
        for (const TEntry& e : s.entries) {
            if (e.valueSize == NoEntry)
                continue;
            put(Bytes(e.name, e.nameSize));
            put("=");
            put(Bytes(e.value, e.valueSize));
            put("\r\n");
        }
        put("\r\n");
    }
    // The offsets Rebase and Over compute rely on exactly this layout.
    Q_ASSERT(p == out.constData() + out.size());
    return out;
}

void TIniDocument::Rebase(const QByteArray& serialized)
{
    // A removed entry shifts the offsets of those after it and leaves indices the table no longer
    // matches, so that case is rebuilt through Over.
    for (const TSection& s : sections_) {
        if (s.removed > 0) {
            *this = Over(serialized);
            return;
        }
    }
    // Walks the layout Serialize wrote. With section "s" holding "a=1": at starts at 3, the header
    // brings it to 8, the name is at 8, the value at 10, and at becomes 13; the blank line makes
    // 15, the serialized size.
    quint32 at = static_cast<quint32>(Bom.size());
    for (TSection& s : sections_) {
        at += static_cast<quint32>(s.name.size()) + 4;
        // Every name keeps its place, and so its slot.
        for (TEntry& e : s.entries) {
            e.name = at;
            e.value = at + e.nameSize + 1;
            at = e.value + e.valueSize + 2;
        }
        at += 2;
    }
    Q_ASSERT(at == static_cast<quint32>(serialized.size()));
    // Every offset now lacks the Added bit and refers to text_, so the old added_ can be released.
    text_ = serialized;
    added_ = QByteArray();
}

TIniDocument TIniDocument::Over(const QByteArray& serialized) const
{
    TIniDocument doc;
    doc.text_ = serialized;
    quint32 at = static_cast<quint32>(Bom.size());
    doc.sections_.reserve(sections_.size());
    for (const TSection& s : sections_) {
        TSection& t = doc.sections_.emplace_back();
        t.name = s.name;
        t.key = s.key;
        at += static_cast<quint32>(s.name.size()) + 4;
        // Reserves only the live entries; removed counts exactly the marked ones, since RemoveKey
        // counts each entry at most once.
        t.entries.reserve(s.entries.size() - static_cast<size_t>(s.removed));
        // Copied by value, so this document's entries keep their offsets.
        for (TEntry e : s.entries) {
            if (e.valueSize == NoEntry)
                continue;
            e.name = at;
            e.value = at + e.nameSize + 1;
            at = e.value + e.valueSize + 2;
            t.entries.push_back(e);
        }
        at += 2;
        // Entry indices change when removed ones drop out, so the table is rebuilt from the kept
        // hashes. The result has removed at 0 and an empty added_.
        Rehash(t);
    }
    Q_ASSERT(at == static_cast<quint32>(serialized.size()));
    return doc;
}

QByteArrayView TIniDocument::Bytes(quint32 offset, quint32 size) const
{
    // The top bit of an offset picks the buffer and is masked off before indexing; the view lasts
    // only until that buffer changes.
    const char* base = (offset & Added) ? added_.constData() : text_.constData();
    return {base + (offset & ~Added), static_cast<qsizetype>(size)};
}

quint32 TIniDocument::Append(QByteArrayView bytes)
{
    // Returns the new bytes' position in added_, tagged with Added. Earlier texts are never
    // overwritten, so older offsets stay readable.
    const auto at = static_cast<quint32>(added_.size());
    added_.append(bytes);
    return at | Added;
}

// Compacts only once appended bytes pass 1 MiB and outweigh text_, so a big file with a few
// updates keeps its buffer.
void TIniDocument::CompactIfWasteful()
{
    // Values set again and again (the stopwatch's stamps) leave their old texts behind.
    if (added_.size() > 1024 * 1024 && added_.size() > text_.size())
        Rebase(Serialize());
}

void TIniDocument::Rehash(TSection& s)
{
    // Sizes the table to the smallest power of two, at least 16, that is no less than twice the
    // entries: 20 entries give 64. The power of two lets "& mask" stand in for a modulo.
    size_t size = 16;
    while (size < s.entries.size() * 2)
        size *= 2;
    s.table.assign(size, NoEntry);
    const size_t mask = size - 1;
    for (size_t i = 0; i < s.entries.size(); ++i) {
        // Removed entries get no slot, which takes their markers out of the probe chains.
        if (s.entries[i].valueSize == NoEntry)
            continue;
        size_t at = s.entries[i].hash & mask;
        while (s.table[at] != NoEntry)
            at = (at + 1) & mask;
        s.table[at] = static_cast<quint32>(i);
    }
}

// Builds the table on first use, for a section that FindSection has just created. The returned
// pointer lies inside table and is valid only until the next Rehash. A slot whose entry was
// removed but has this name is also returned, with its index still set.
quint32* TIniDocument::Slot(TSection& s, QByteArrayView key, quint32 hash)
{
    if (s.table.empty())
        Rehash(s);
    const size_t mask = s.table.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        quint32& slot = s.table[at];
        if (slot == NoEntry)
            return &slot;
        const TEntry& e = s.entries[slot];
        if (e.hash == hash && NameIs(Bytes(e.name, e.nameSize), key))
            return &slot;
    }
}

// A removed entry ends the probe as a miss: its name holds only one slot in a section, so nothing
// further can match.
const TIniDocument::TEntry* TIniDocument::FindEntry(const TSection& s, QByteArrayView key, quint32 hash) const
{
    if (s.table.empty())
        return nullptr;
    const size_t mask = s.table.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const quint32 slot = s.table[at];
        if (slot == NoEntry)
            return nullptr;
        const TEntry& e = s.entries[slot];
        if (e.hash == hash && NameIs(Bytes(e.name, e.nameSize), key))
            return e.valueSize == NoEntry ? nullptr : &e;
    }
}

TIniDocument::TSection* TIniDocument::FindSection(QByteArrayView name, bool create)
{
    // Most files have one section, whose name is usually given in its own spelling.
    for (TSection& s : sections_)
        if (s.name == name)
            return &s;
    TKey key;
    FoldUtf8(name, key);
    // Matching on the folded key makes "[General]" and "[general]" one section; the first spelling
    // seen is the name written back.
    for (TSection& s : sections_)
        if (s.key == View(key))
            return &s;
    if (!create)
        return nullptr;
    // New sections go at the end, which is where Serialize writes them.
    TSection& s = sections_.emplace_back();
    s.name = name.toByteArray();
    s.key = View(key).toByteArray();
    return &s;
}

const TIniDocument::TSection* TIniDocument::FindSection(const QString& name) const
{
    // Only the create=false path runs, and it changes nothing, so casting away const leaves the
    // document as it was.
    return const_cast<TIniDocument*>(this)->FindSection(name.toUtf8(), false);
}

std::optional<QByteArrayView> TIniDocument::FindUtf8(const QString& section, QStringView name) const
{
    const TSection* s = FindSection(section);
    if (!s)
        return std::nullopt;
    TKey key;
    // Folded from UTF-16, so the key and its hash equal those that Parse and SetValueUtf8 made
    // from UTF-8.
    FoldText(name, key);
    const TEntry* e = FindEntry(*s, View(key), HashKey(View(key)));
    if (!e)
        return std::nullopt;
    return Bytes(e->value, e->valueSize);
}

std::optional<QString> TIniDocument::Find(const QString& section, const QString& name) const
{
    const std::optional<QByteArrayView> v = FindUtf8(section, name);
    return v ? std::optional(QString::fromUtf8(*v)) : std::nullopt;
}

void TIniDocument::ForEachIndexed(
    const QString& section, QStringView prefix, int count,
    const std::function<void(int, QStringView, std::optional<QByteArrayView>)>& f) const
{
    const TSection* s = FindSection(section);
    // The buffer starts as the prefix and gets each index's digits appended, so no QString is
    // built per index.
    QVarLengthArray<char16_t, 64> name(prefix.size());
    std::memcpy(name.data(), prefix.utf16(), static_cast<size_t>(prefix.size()) * sizeof(char16_t));
    TKey key;
    size_t next = 0;
    for (int i = 0; i < count; ++i) {
        name.resize(prefix.size());
        char digits[16];
        // to_chars writes no terminator: for 12 it writes '1' and '2', and end points just past
        // them.
        const auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
        for (const char* c = digits; c != end; ++c)
            name.append(static_cast<char16_t>(*c));
        const QStringView n(name.constData(), name.size());
        if (!s) {
            f(i, n, std::nullopt);
            continue;
        }
        FoldText(n, key);
        const TEntry* e = nullptr;
        // Tries the entry after the previous hit by name alone. For Lap0, Lap1 and so on written
        // in order, a hit at entries[5] sends the next name to entries[6] without hashing.
        if (next < s->entries.size() && s->entries[next].valueSize != NoEntry &&
            NameIs(Bytes(s->entries[next].name, s->entries[next].nameSize), View(key)))
            e = &s->entries[next];
        else
            e = FindEntry(*s, View(key), HashKey(View(key)));
        if (e && e->valueSize == NoEntry)
            e = nullptr;
        // A miss leaves next where it was, so the following index is still tried right after the
        // last hit.
        if (e)
            next = static_cast<size_t>(e - s->entries.data()) + 1;
        f(i, n, e ? std::optional(Bytes(e->value, e->valueSize)) : std::nullopt);
    }
}

bool TIniDocument::Contains(const QString& section, const QString& name) const
{
    return FindUtf8(section, name).has_value();
}

void TIniDocument::SetValue(const QString& section, const QString& name, const QString& value)
{
    // Section, name and value are each flattened to one line, so none can start a line that Parse
    // would read as a header or another entry.
    SetValueUtf8(OneLine(section).toUtf8(), OneLine(name).toUtf8(), OneLine(value).toUtf8());
}

void TIniDocument::SetValueUtf8(QByteArrayView section, QByteArrayView name, QByteArrayView value)
{
    TSection* s = FindSection(section, true);
    TKey key;
    FoldUtf8(name, key);
    const quint32 hash = HashKey(View(key));
    quint32* slot = Slot(*s, View(key), hash);
    // A live entry with this name keeps its name and place; only a changed value is appended, so
    // writing the same value again costs nothing.
    if (*slot != NoEntry && s->entries[*slot].valueSize != NoEntry) {
        TEntry& e = s->entries[*slot];
        if (Bytes(e.value, e.valueSize) != value) {
            e.value = Append(value);
            e.valueSize = static_cast<quint32>(value.size());
        }
    } else {
        // A removed entry's slot now belongs to the new one.
        *slot = static_cast<quint32>(s->entries.size());
        // The slot is filled before push_back and any Rehash, while the pointer into the table is
        // still valid. A new name's bytes go to added_ in the spelling given.
        const quint32 at = Append(name);
        s->entries.push_back(TEntry{at, static_cast<quint32>(name.size()), Append(value),
                                    static_cast<quint32>(value.size()), hash});
        if (s->entries.size() * 2 > s->table.size())
            Rehash(*s);
    }
    // Runs after every set, so a long run of changing values is compacted in place once added_
    // outgrows text_.
    CompactIfWasteful();
}

// Marks the entry through its size and keeps its slot, so probes for names placed after it still
// pass over it. A second removal finds nothing and counts nothing.
bool TIniDocument::RemoveKey(QByteArrayView section, QByteArrayView key)
{
    TSection* s = FindSection(section, false);
    if (!s)
        return false;
    const TEntry* found = FindEntry(*s, key, HashKey(key));
    if (!found)
        return false;
    const_cast<TEntry*>(found)->valueSize = NoEntry;
    ++s->removed;
    return true;
}

bool TIniDocument::Remove(const QString& section, const QString& name)
{
    // Both removal forms fold the name first, because RemoveKey takes an already folded key.
    TKey key;
    FoldText(name, key);
    return RemoveKey(section.toUtf8(), View(key));
}

bool TIniDocument::RemoveUtf8(QByteArrayView section, QByteArrayView name)
{
    TKey key;
    FoldUtf8(name, key);
    return RemoveKey(section, View(key));
}

int TIniDocument::ValueCount(const QString& section) const
{
    const TSection* s = FindSection(section);
    // Entries minus removed markers gives the live values; a missing section counts 0.
    return s ? static_cast<int>(s->entries.size() - static_cast<size_t>(s->removed)) : 0;
}
