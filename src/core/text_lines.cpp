/*
 * Strips characters up to and including the space from either end of string and byte views,
 * returning sub-views of the same text.
 */
#include "core/text_lines.h"

namespace {
// On all-blank text b reaches the size, and sliced(size) gives an empty view.
template <typename View> View TrimStart(View text)
{
    qsizetype b = 0;
    while (b < text.size() && IsBlankOrControl(text[b]))
        ++b;
    return text.sliced(b);
}

template <typename View> View TrimEnd(View text)
{
    qsizetype e = text.size();
    while (e > 0 && IsBlankOrControl(text[e - 1]))
        --e;
    return text.first(e);
}
} // namespace

QStringView TrimBlanksStart(QStringView text)
{
    return TrimStart(text);
}

QStringView TrimBlanksEnd(QStringView text)
{
    return TrimEnd(text);
}

QByteArrayView TrimBlanksStart(QByteArrayView text)
{
    return TrimStart(text);
}

QByteArrayView TrimBlanksEnd(QByteArrayView text)
{
    return TrimEnd(text);
}

QStringView TrimBlanks(QStringView text)
{
    return TrimBlanksEnd(TrimBlanksStart(text));
}
