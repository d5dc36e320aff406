#pragma once
// The desktop's user-interface language as the 16-bit language identifier that language
// files carry (primary language in the low 10 bits, region above), e.g. 0x0407 for German
// in Germany, 0x0804 for Chinese in mainland China.
#include <QLocale>

// Languages this table does not know, and the "C" locale, give English (0x0409).
quint16 LangIdFromLocale(const QLocale& locale);

// LangIdFromLocale of the desktop locale.
quint16 SystemLangId();
