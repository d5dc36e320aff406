#include "settings/ini_document.h"

#include "core/cp1252.h"
#include "core/text_lines.h"

#include <QStringDecoder>

namespace {
QString Key(const QString& name)
{
    return name.toCaseFolded();
}
} // namespace

QString TIniDocument::OneLine(const QString& text)
{
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

QString TIniDocument::Decode(const QByteArray& bytes, bool* wasUtf8Bom)
{
    if (wasUtf8Bom)
        *wasUtf8Bom = false;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        if (wasUtf8Bom)
            *wasUtf8Bom = true;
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

TIniDocument TIniDocument::Parse(const QString& text)
{
    TIniDocument doc;
    TSection* current = nullptr;
    // Every character up to the blank counts as space when trimming a line, control characters
    // included, so a stray end-of-file mark or tab never becomes part of a name.
    for (const QStringView raw : SplitLines(QStringView(text))) {
        const QString line = TrimBlanks(raw).toString();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2);
            current = doc.FindSection(name);
            if (!current) {
                doc.sections_.append(TSection{name, Key(name), {}, {}});
                current = &doc.sections_.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!current || eq < 0)
            continue;
        const QString name = TrimBlanksEnd(QStringView(line).left(eq)).toString();
        const QString key = Key(name);
        if (current->index.contains(key))
            continue;
        current->index.insert(key, current->entries.size());
        current->entries.append(TEntry{name, TrimBlanksStart(QStringView(line).mid(eq + 1)).toString()});
    }
    return doc;
}

QByteArray TIniDocument::Serialize() const
{
    QString text;
    qsizetype size = 0;
    for (const TSection& s : sections_) {
        size += s.name.size() + 6;
        for (const TEntry& e : s.entries)
            size += e.name.size() + e.value.size() + 3;
    }
    text.reserve(size);
    for (const TSection& s : sections_) {
        text += QLatin1Char('[') + s.name + QStringLiteral("]\r\n");
        for (const TEntry& e : s.entries) {
            text += e.name;
            text += QLatin1Char('=');
            text += e.value;
            text += QStringLiteral("\r\n");
        }
        text += QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

TIniDocument::TSection* TIniDocument::FindSection(const QString& name)
{
    // Most files have one section, whose name is usually given in its own spelling.
    for (TSection& s : sections_)
        if (s.name == name)
            return &s;
    const QString key = Key(name);
    for (TSection& s : sections_)
        if (s.key == key)
            return &s;
    return nullptr;
}

const TIniDocument::TSection* TIniDocument::FindSection(const QString& name) const
{
    return const_cast<TIniDocument*>(this)->FindSection(name);
}

const QString* TIniDocument::Find(const QString& section, const QString& name) const
{
    const TSection* s = FindSection(section);
    if (!s)
        return nullptr;
    const auto it = s->index.constFind(Key(name));
    return it == s->index.cend() ? nullptr : &s->entries[*it].value;
}

void TIniDocument::SetValue(const QString& section, const QString& name, const QString& value)
{
    TSection* s = FindSection(section);
    if (!s) {
        const QString clean = OneLine(section);
        sections_.append(TSection{clean, Key(clean), {}, {}});
        s = &sections_.last();
    }
    const QString clean = OneLine(name);
    const QString key = Key(clean);
    const auto it = s->index.constFind(key);
    if (it != s->index.cend()) {
        s->entries[*it].value = OneLine(value);
        return;
    }
    s->index.insert(key, s->entries.size());
    s->entries.append(TEntry{clean, OneLine(value)});
}

bool TIniDocument::Remove(const QString& section, const QString& name)
{
    TSection* s = FindSection(section);
    if (!s)
        return false;
    const auto it = s->index.constFind(Key(name));
    if (it == s->index.cend())
        return false;
    const qsizetype at = *it;
    s->entries.removeAt(at);
    s->index.remove(Key(name));
    // Only the names after the removed one move.
    for (qsizetype i = at; i < s->entries.size(); ++i)
        s->index[Key(s->entries[i].name)] = i;
    return true;
}

int TIniDocument::ValueCount(const QString& section) const
{
    const TSection* s = FindSection(section);
    return s ? static_cast<int>(s->entries.size()) : 0;
}
