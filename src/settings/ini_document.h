#pragma once
// An INI file as text: sections in the order read or created, values in the order first
// written, names and section names matched without regard to case. It knows the layout of
// the file and nothing about value types, files or other processes (TAppIni does that).
//
// A file of a million values stays one UTF-8 buffer: each value is a few offsets into it,
// found through a small table of name hashes, and decoded only when read. Values set later
// go to a second buffer until the document is moved onto the bytes it was saved as.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class TIniDocument {
public:
    // A file's bytes, decoded by their byte-order mark (UTF-8, UTF-16 LE or BE); without one
    // they are UTF-8 when they are valid UTF-8, else Windows-1252. Lines are trimmed; empty
    // lines, ";" comments, lines without "=" and lines before the first section are dropped.
    // A name seen twice in a section keeps its first value, which is the one a reader would
    // find. wasUtf8Bom tells whether the bytes already have the form Serialize writes.
    static TIniDocument Parse(const QByteArray& bytes, bool* wasUtf8Bom = nullptr);
    // The file's bytes: UTF-8 with a byte-order mark, CR LF line ends, one empty line after
    // each section.
    QByteArray Serialize() const;
    // Moves the document onto the bytes Serialize gave for it, which it then shares: the
    // buffers it held before, and the values set since, let go. In place, without a second
    // copy of a million entries.
    void Rebase(const QByteArray& serialized);

    // Decodes a file's bytes by the rules of Parse.
    static QString Decode(const QByteArray& bytes, bool* wasUtf8Bom = nullptr);

    // The value of name in section; none when missing.
    std::optional<QString> Find(const QString& section, const QString& name) const;
    // The same as UTF-8, valid until the document changes.
    std::optional<QByteArrayView> FindUtf8(const QString& section, QStringView name) const;
    bool Contains(const QString& section, const QString& name) const;
    // The values of prefix + "0" … prefix + (count - 1) in order, for a long list: each name is
    // tried first right after the one before, where a list written in order has it.
    void ForEachIndexed(
        const QString& section, QStringView prefix, int count,
        const std::function<void(int index, QStringView name, std::optional<QByteArrayView> value)>& f) const;
    // Sets the value; a new name is appended to the section, created at the end if needed.
    // Line breaks in names and values become blanks so a value cannot add lines of its own.
    void SetValue(const QString& section, const QString& name, const QString& value);
    // The same for a name and a value given as UTF-8 on one line each.
    void SetValueUtf8(QByteArrayView section, QByteArrayView name, QByteArrayView value);
    // Returns whether the name was there.
    bool Remove(const QString& section, const QString& name);
    bool RemoveUtf8(QByteArrayView section, QByteArrayView name);
    int ValueCount(const QString& section) const;
    int SectionCount() const { return static_cast<int>(sections_.size()); }

    // Replaces line breaks with blanks.
    static QString OneLine(const QString& text);

private:
    // Offsets with this bit set are in added_, else in text_.
    static constexpr quint32 Added = 0x80000000U;
    static constexpr quint32 NoEntry = 0xFFFFFFFFU;
    struct TEntry {
        quint32 name;
        quint32 nameSize;
        quint32 value;
        quint32 valueSize; // NoEntry: removed
        quint32 hash;      // of the case-folded name
    };
    struct TSection {
        QByteArray name;
        QByteArray key; // case-folded name
        std::vector<TEntry> entries;
        // Open addressing over entries by hash; a removed entry keeps its slot until its name
        // comes back, which then takes the slot.
        std::vector<quint32> table;
        qsizetype removed = 0;
    };
    TSection* FindSection(QByteArrayView name, bool create);
    const TSection* FindSection(const QString& name) const;
    bool RemoveKey(QByteArrayView section, QByteArrayView key);
    const TEntry* FindEntry(const TSection& s, QByteArrayView key, quint32 hash) const;
    // The slot holding key, or the empty slot where it goes.
    quint32* Slot(TSection& s, QByteArrayView key, quint32 hash);
    static void Rehash(TSection& s);
    void AddEntry(TSection& s, QByteArrayView name, QByteArrayView value, bool fromText);
    QByteArrayView Bytes(quint32 offset, quint32 size) const;
    quint32 Append(QByteArrayView bytes);
    void CompactIfWasteful();
    // Rebase for a document with removed entries: they go, and the tables are made anew.
    TIniDocument Over(const QByteArray& serialized) const;

    QByteArray text_; // the file's bytes as UTF-8
    QByteArray added_;
    std::vector<TSection> sections_;
};
