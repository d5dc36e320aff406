#pragma once
// An INI file as text: sections in the order read or created, values in the order first
// written, names and section names matched without regard to case. It knows the layout of
// the file and nothing about value types, files or other processes (TAppIni does that).
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class TIniDocument {
public:
    // Lines are trimmed; empty lines, ";" comments, lines without "=" and lines before the
    // first section are dropped. A name seen twice in a section keeps its first value, which
    // is the one a reader would find.
    static TIniDocument Parse(const QString& text);
    // The file's bytes: UTF-8 with a byte-order mark, CR LF line ends, one empty line after
    // each section.
    QByteArray Serialize() const;

    // Decodes a file's bytes by their byte-order mark (UTF-8, UTF-16 LE or BE). Without one
    // the bytes are UTF-8 when they are valid UTF-8, else Windows-1252. wasUtf8Bom tells
    // whether the file already has the form Serialize writes.
    static QString Decode(const QByteArray& bytes, bool* wasUtf8Bom = nullptr);

    // Finds name in section; returns nullptr when missing.
    const QString* Find(const QString& section, const QString& name) const;
    // Sets the value; a new name is appended to the section, created at the end if needed.
    // Line breaks in names and values become blanks so a value cannot add lines of its own.
    void SetValue(const QString& section, const QString& name, const QString& value);
    // Returns whether the name was there.
    bool Remove(const QString& section, const QString& name);
    int ValueCount(const QString& section) const;
    int SectionCount() const { return static_cast<int>(sections_.size()); }

    // Replaces line breaks with blanks.
    static QString OneLine(const QString& text);

private:
    struct TEntry {
        QString name;
        QString value;
    };
    struct TSection {
        QString name;
        QString key; // case-folded name
        QList<TEntry> entries;
        QHash<QString, qsizetype> index; // case-folded name -> position in entries
    };
    TSection* FindSection(const QString& name);
    const TSection* FindSection(const QString& name) const;

    QList<TSection> sections_;
};
