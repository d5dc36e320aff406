#pragma once
// The desktop's user-interface language as the 16-bit language identifier that language
// files carry (primary language in the low 10 bits, region above), e.g. 0x0407 for German
// in Germany, 0x0804 for Chinese in mainland China.
#include <QLocale>

// Languages this table does not know, and the "C" locale, give English (0x0409).
quint16 LangIdFromLocale(const QLocale& locale);

// LangIdFromLocale of the desktop locale.
quint16 SystemLangId();

// The locale of a language identifier: its region's where the identifier names one, else the
// language's main one; unknown identifiers give English. Chinese 0x0404 and 0x0804 carry their
// script.
QLocale LocaleFromLangId(quint16 langId);
