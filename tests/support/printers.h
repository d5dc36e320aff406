/*
 * Printers that googletest uses for QString and QStringList when a failed check shows its values.
 */
#pragma once
// Lets failing checks print texts as texts.
#include <QString>
#include <QStringList>
#include <ostream>

inline std::ostream& operator<<(std::ostream& out, const QString& text)
{
    return out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << text;
}
// Each item is quoted by the operator above, so {a, b} prints as { "a" "b" } and an empty list as
// { }.
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '{';
    for (const QString& text : list)
        *out << ' ' << text;
    *out << " }";
}
