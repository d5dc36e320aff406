/*
 * Converts between a QLocale and a 16-bit language identifier using two constant tables searched
 * in a fixed order. LangIdFromLocale settles Chinese and Serbian by script first, then looks for
 * an entry in kRegional. Failing that, it builds 0x0400 | primary from kPrimary, and it ends at
 * English 0x0409. LocaleFromLangId takes the reverse path: the two Chinese identifiers with their
 * script, then kRegional, then the low 10 bits against kPrimary, then English. Each search is
 * linear and the first matching entry wins, so the order of entries decides shared values.
 */
#include "platform/system_language.h"

namespace {

// One language and its primary number, the low 10 bits of an identifier. Several languages share a
// number (0x14, 0x1A, 0x2E), and LocaleFromLangId returns whichever is listed first.
struct TPrimary {
    QLocale::Language language;
    quint16 primary;
};

// Primary language identifiers; the region part comes from kRegional or defaults to 1.
constexpr TPrimary kPrimary[] = {
    {QLocale::Arabic, 0x01},
    {QLocale::Bulgarian, 0x02},
    {QLocale::Catalan, 0x03},
    {QLocale::Chinese, 0x04},
    {QLocale::Czech, 0x05},
    {QLocale::Danish, 0x06},
    {QLocale::German, 0x07},
    {QLocale::Greek, 0x08},
    {QLocale::English, 0x09},
    {QLocale::Spanish, 0x0A},
    {QLocale::Finnish, 0x0B},
    {QLocale::French, 0x0C},
    {QLocale::Hebrew, 0x0D},
    {QLocale::Hungarian, 0x0E},
    {QLocale::Icelandic, 0x0F},
    {QLocale::Italian, 0x10},
    {QLocale::Japanese, 0x11},
    {QLocale::Korean, 0x12},
    {QLocale::Dutch, 0x13},
    {QLocale::NorwegianBokmal, 0x14},
    {QLocale::NorwegianNynorsk, 0x14},
    {QLocale::Polish, 0x15},
    {QLocale::Portuguese, 0x16},
    {QLocale::Romansh, 0x17},
    {QLocale::Romanian, 0x18},
    {QLocale::Russian, 0x19},
    {QLocale::Croatian, 0x1A},
    {QLocale::Serbian, 0x1A},
    {QLocale::Bosnian, 0x1A},
    {QLocale::Slovak, 0x1B},
    {QLocale::Albanian, 0x1C},
    {QLocale::Swedish, 0x1D},
    {QLocale::Thai, 0x1E},
    {QLocale::Turkish, 0x1F},
    {QLocale::Urdu, 0x20},
    {QLocale::Indonesian, 0x21},
    {QLocale::Ukrainian, 0x22},
    {QLocale::Belarusian, 0x23},
    {QLocale::Slovenian, 0x24},
    {QLocale::Estonian, 0x25},
    {QLocale::Latvian, 0x26},
    {QLocale::Lithuanian, 0x27},
    {QLocale::Tajik, 0x28},
    {QLocale::Persian, 0x29},
    {QLocale::Vietnamese, 0x2A},
    {QLocale::Armenian, 0x2B},
    {QLocale::Azerbaijani, 0x2C},
    {QLocale::Basque, 0x2D},
    {QLocale::UpperSorbian, 0x2E},
    {QLocale::LowerSorbian, 0x2E},
    {QLocale::Macedonian, 0x2F},
    {QLocale::Xhosa, 0x34},
    {QLocale::Zulu, 0x35},
    {QLocale::Afrikaans, 0x36},
    {QLocale::Georgian, 0x37},
    {QLocale::Faroese, 0x38},
    {QLocale::Hindi, 0x39},
    {QLocale::Maltese, 0x3A},
    {QLocale::Irish, 0x3C},
    {QLocale::Malay, 0x3E},
    {QLocale::Kazakh, 0x3F},
    {QLocale::Kyrgyz, 0x40},
    {QLocale::Swahili, 0x41},
    {QLocale::Turkmen, 0x42},
    {QLocale::Uzbek, 0x43},
    {QLocale::Tatar, 0x44},
    {QLocale::Bangla, 0x45},
    {QLocale::Punjabi, 0x46},
    {QLocale::Gujarati, 0x47},
    {QLocale::Odia, 0x48},
    {QLocale::Tamil, 0x49},
    {QLocale::Telugu, 0x4A},
    {QLocale::Kannada, 0x4B},
    {QLocale::Malayalam, 0x4C},
    {QLocale::Assamese, 0x4D},
    {QLocale::Marathi, 0x4E},
    {QLocale::Mongolian, 0x50},
    {QLocale::Tibetan, 0x51},
    {QLocale::Welsh, 0x52},
    {QLocale::Khmer, 0x53},
    {QLocale::Lao, 0x54},
    {QLocale::Galician, 0x56},
    {QLocale::Konkani, 0x57},
    {QLocale::Sinhala, 0x5B},
    {QLocale::Amharic, 0x5E},
    {QLocale::Nepali, 0x61},
    {QLocale::WesternFrisian, 0x62},
    {QLocale::Pashto, 0x63},
    {QLocale::Filipino, 0x64},
    {QLocale::Hausa, 0x68},
    {QLocale::Yoruba, 0x6A},
    {QLocale::Luxembourgish, 0x6E},
    {QLocale::Igbo, 0x70},
    {QLocale::Somali, 0x77},
    {QLocale::Breton, 0x7E},
    {QLocale::Occitan, 0x82},
    {QLocale::Corsican, 0x83},
    {QLocale::Kinyarwanda, 0x87},
    {QLocale::Wolof, 0x88},
    {QLocale::Gaelic, 0x91},
};

// An identifier tied to a language and a territory; AnyTerritory matches every territory of that
// language in LangIdFromLocale.
struct TRegional {
    QLocale::Language language;
    QLocale::Territory territory;
    // The full 16-bit identifier, region bits included, returned as it stands.
    quint16 langId;
};

// Regional identifiers that differ from "primary | 0x0400".
constexpr TRegional kRegional[] = {
    {QLocale::Chinese, QLocale::China, 0x0804},
    {QLocale::Chinese, QLocale::Taiwan, 0x0404},
    {QLocale::Chinese, QLocale::HongKong, 0x0C04},
    {QLocale::Chinese, QLocale::Singapore, 0x1004},
    {QLocale::Chinese, QLocale::Macao, 0x1404},
    {QLocale::Portuguese, QLocale::Portugal, 0x0816},
    {QLocale::English, QLocale::UnitedKingdom, 0x0809},
    {QLocale::English, QLocale::Australia, 0x0C09},
    {QLocale::English, QLocale::Canada, 0x1009},
    {QLocale::English, QLocale::NewZealand, 0x1409},
    {QLocale::English, QLocale::Ireland, 0x1809},
    {QLocale::English, QLocale::SouthAfrica, 0x1C09},
    {QLocale::English, QLocale::India, 0x4009},
    {QLocale::German, QLocale::Switzerland, 0x0807},
    {QLocale::German, QLocale::Austria, 0x0C07},
    {QLocale::German, QLocale::Luxembourg, 0x1007},
    {QLocale::German, QLocale::Liechtenstein, 0x1407},
    {QLocale::French, QLocale::Belgium, 0x080C},
    {QLocale::French, QLocale::Canada, 0x0C0C},
    {QLocale::French, QLocale::Switzerland, 0x100C},
    {QLocale::French, QLocale::Luxembourg, 0x140C},
    {QLocale::French, QLocale::Monaco, 0x180C},
    {QLocale::Italian, QLocale::Switzerland, 0x0810},
    {QLocale::Dutch, QLocale::Belgium, 0x0813},
    {QLocale::Swedish, QLocale::Finland, 0x081D},
    {QLocale::NorwegianNynorsk, QLocale::Norway, 0x0814},
    {QLocale::Spanish, QLocale::Spain, 0x0C0A},
    {QLocale::Spanish, QLocale::Mexico, 0x080A},
    {QLocale::Spanish, QLocale::Guatemala, 0x100A},
    {QLocale::Spanish, QLocale::CostaRica, 0x140A},
    {QLocale::Spanish, QLocale::Panama, 0x180A},
    {QLocale::Spanish, QLocale::DominicanRepublic, 0x1C0A},
    {QLocale::Spanish, QLocale::Venezuela, 0x200A},
    {QLocale::Spanish, QLocale::Colombia, 0x240A},
    {QLocale::Spanish, QLocale::Peru, 0x280A},
    {QLocale::Spanish, QLocale::Argentina, 0x2C0A},
    {QLocale::Spanish, QLocale::Ecuador, 0x300A},
    {QLocale::Spanish, QLocale::Chile, 0x340A},
    {QLocale::Spanish, QLocale::Uruguay, 0x380A},
    {QLocale::Spanish, QLocale::Paraguay, 0x3C0A},
    {QLocale::Spanish, QLocale::Bolivia, 0x400A},
    {QLocale::Spanish, QLocale::ElSalvador, 0x440A},
    {QLocale::Spanish, QLocale::Honduras, 0x480A},
    {QLocale::Spanish, QLocale::Nicaragua, 0x4C0A},
    {QLocale::Spanish, QLocale::PuertoRico, 0x500A},
    {QLocale::Spanish, QLocale::UnitedStates, 0x540A},
    {QLocale::Arabic, QLocale::Iraq, 0x0801},
    {QLocale::Arabic, QLocale::Egypt, 0x0C01},
    {QLocale::Arabic, QLocale::Libya, 0x1001},
    {QLocale::Arabic, QLocale::Algeria, 0x1401},
    {QLocale::Arabic, QLocale::Morocco, 0x1801},
    {QLocale::Arabic, QLocale::Tunisia, 0x1C01},
    {QLocale::Arabic, QLocale::Oman, 0x2001},
    {QLocale::Arabic, QLocale::Yemen, 0x2401},
    {QLocale::Arabic, QLocale::Syria, 0x2801},
    {QLocale::Arabic, QLocale::Jordan, 0x2C01},
    {QLocale::Arabic, QLocale::Lebanon, 0x3001},
    {QLocale::Arabic, QLocale::Kuwait, 0x3401},
    {QLocale::Arabic, QLocale::UnitedArabEmirates, 0x3801},
    {QLocale::Arabic, QLocale::Bahrain, 0x3C01},
    {QLocale::Arabic, QLocale::Qatar, 0x4001},
    {QLocale::Bosnian, QLocale::AnyTerritory, 0x141A},
};

} // namespace

quint16 LangIdFromLocale(const QLocale& locale)
{
    const QLocale::Language language = locale.language();
    const QLocale::Territory territory = locale.territory();
    // Chinese script decides the written form where the region does not.
    if (language == QLocale::Chinese && territory != QLocale::HongKong && territory != QLocale::Macao) {
        // Traditional script gives 0x0404 in any territory other than Hong Kong and Macao, e.g.
        // Chinese in Singapore written in Traditional script.
        if (locale.script() == QLocale::TraditionalChineseScript)
            return 0x0404;
        // Simplified script gives 0x1004 in Singapore and 0x0804 elsewhere; a script that is
        // neither falls through to the territory table.
        if (locale.script() == QLocale::SimplifiedChineseScript)
            return territory == QLocale::Singapore ? 0x1004 : 0x0804;
    }
    // Serbian never reaches the tables: Latin script gives 0x241A, any other script 0x281A.
    if (language == QLocale::Serbian)
        return locale.script() == QLocale::LatinScript ? 0x241A : 0x281A;
    // Example: German in Austria matches {German, Austria} and gives 0x0C07. Bosnian matches its
    // AnyTerritory entry in every territory and gives 0x141A.
    for (const TRegional& r : kRegional)
        if (r.language == language && (r.territory == territory || r.territory == QLocale::AnyTerritory))
            return r.langId;
    // Example: German in Germany has no regional entry, so 0x0400 | 0x07 gives 0x0407; Spanish in
    // a territory not listed gives 0x040A.
    for (const TPrimary& p : kPrimary)
        if (p.language == language)
            return static_cast<quint16>(0x0400 | p.primary);
    // Reached only when the language is in neither table.
    return 0x0409;
}

quint16 SystemLangId()
{
    return LangIdFromLocale(QLocale::system());
}

// A regional match carries the entry's territory; a primary-only match builds a QLocale from the
// language alone, leaving the territory to QLocale.
QLocale LocaleFromLangId(quint16 langId)
{
    // Checked before the tables so that these two carry their script; the table's Chinese entries
    // give only language and territory.
    if (langId == 0x0404)
        return QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
    if (langId == 0x0804)
        return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    // Regional identifiers map back exactly, e.g. 0x0C07 gives German in Austria and 0x0814 gives
    // NorwegianNynorsk in Norway.
    for (const TRegional& r : kRegional)
        if (r.langId == langId)
            return QLocale(r.language, r.territory);
    // The mask keeps the low 10 bits, the primary language, so 0x0407 gives 0x07.
    const quint16 primary = langId & 0x03FF;
    // First match wins. 0x0414 has no regional entry and its primary 0x14 is listed first for
    // NorwegianBokmal, so Bokmal is returned. Likewise 0x041A gives Croatian.
    for (const TPrimary& p : kPrimary)
        if (p.primary == primary)
            return QLocale(p.language);
    // An identifier whose low 10 bits match no entry gives English with no territory given.
    return QLocale(QLocale::English);
}
