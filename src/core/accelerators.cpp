/*
 * Removes and assigns accelerator marks in menu captions.
 */
#include "core/accelerators.h"

QString WithoutAccelerator(const QString& caption)
{
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // An '&' skips to the character after it, so "&&" gives one '&' and a trailing '&' is
        // kept.
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        plain += caption[i];
    }
    return plain;
}

QStringList AssignAccelerators(const QStringList& captions)
{
    QString taken;
    QStringList marked;
    marked.reserve(captions.size());
    for (const QString& caption : captions) {
        const QString plain = WithoutAccelerator(caption);
        QString result;
        bool placed = false;
        for (QChar c : plain) {
            // Compared in lower case: once "File" has taken 'f', "Find" becomes "F&ind".
            if (!placed && c.isLetterOrNumber() && !taken.contains(c.toLower())) {
                taken += c.toLower();
                result += u'&';
                placed = true;
            }
            result += c;
            // A literal '&' is doubled so it is not read as a mark.
            if (c == u'&')
                result += u'&';
        }
        marked.append(result);
    }
    return marked;
}
