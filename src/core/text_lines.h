#pragma once
// Lines and blanks of text files the program reads (language files, results, "Data.ini"),
// for QString, QStringView and QByteArray alike.
#include <QByteArrayView>
#include <QList>
#include <QStringView>

// The length of the line break at i: 2 for CR LF, 1 for a lone CR or LF, else 0.
template <typename Text> qsizetype LineBreakAt(const Text& text, qsizetype i)
{
    if (text[i] == '\n')
        return 1;
    if (text[i] != '\r')
        return 0;
    return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
}

// The lines between CR LF, LF or CR breaks; a break at the end starts no empty line.
template <typename Text> QList<Text> SplitLines(const Text& text)
{
    QList<Text> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (const qsizetype br = LineBreakAt(text, i)) {
            lines.append(text.mid(start, i - start));
            i += br - 1;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// Every character up to and including the space counts as blank (control characters too).
constexpr bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= u' ';
}
constexpr bool IsBlankOrControl(char16_t c)
{
    return c <= u' ';
}
// In UTF-8 they are single bytes, and no byte of a longer character is one of them.
constexpr bool IsBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}
QStringView TrimBlanks(QStringView text);
QStringView TrimBlanksStart(QStringView text);
QStringView TrimBlanksEnd(QStringView text);
QByteArrayView TrimBlanksStart(QByteArrayView text);
QByteArrayView TrimBlanksEnd(QByteArrayView text);
