#include "core/text_lines.h"

QStringView TrimBlanksStart(QStringView text)
{
    qsizetype b = 0;
    while (b < text.size() && IsBlankOrControl(text[b]))
        ++b;
    return text.mid(b);
}

QStringView TrimBlanksEnd(QStringView text)
{
    qsizetype e = text.size();
    while (e > 0 && IsBlankOrControl(text[e - 1]))
        --e;
    return text.left(e);
}

QStringView TrimBlanks(QStringView text)
{
    return TrimBlanksEnd(TrimBlanksStart(text));
}
