/*
 * Holds the loaded language table and the list of language files. BuildLangList reads each file's
 * name and identifier, FindLanguageIndex matches VhLangId against that list, and LoadLanguage
 * reads English first and then the chosen file over it into Items. ApplyLanguage then derives
 * separators, common words and sound names from Items and retranslates every open window.
 * StartVhLanguages must run before LoadSavedLanguage or ChooseLanguage, both of which end in
 * ResolveLoadApply, and all of these read and rewrite the shared globals VhLang, VhLangList and
 * VhLangId.
 */
#include "shared/vh_languages.h"

#include "core/accelerators.h"
#include "core/paths.h"
#include "core/text_lines.h"
#include "platform/program_folder.h"
#include "platform/system_language.h"
#include "settings/settings_schema.h"
#include "shared/toolkit_language.h"
#include "shared/vh_forms.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QStringDecoder>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <optional>

TVhLang* VhLang = nullptr;
QList<TVhLangListItem> VhLangList;
int VhLangId = 0;

namespace {

// An empty override means the data folder is searched; a set override always ends in a slash.
QString langsFolderOverride;
QString soundsFolderOverride;

struct TSoundRow {
    const char* name;
    int id;
};

// Maps the lower-case base name of a sound file to the text id of its display name.
constexpr TSoundRow kSoundNames[] = {
    {"alarm", 139},   {"bells", 140},   {"birds", 141},       {"childhood", 142}, {"christmas", 143},
    {"classic", 144}, {"cuckoo", 145},  {"electricity", 146}, {"flute", 147},     {"glow", 148},
    {"guitar", 149},  {"happy", 150},   {"harp", 151},        {"musicbox", 152},  {"paradiseisland", 153},
    {"piano", 154},   {"pipe", 155},    {"pizzicato", 156},   {"rooster", 157},   {"savannah", 158},
    {"school", 159},  {"twinkle", 160}, {"windchimes", 161},  {"xylophone", 162},
};

// The two overloads let ReadInteger treat QString-like text and QByteArray alike.
char16_t CodeUnit(QChar c)
{
    return c.unicode();
}
char16_t CodeUnit(char c)
{
    return static_cast<unsigned char>(c);
}

// Integer text as the language files write it: decimal with an optional sign, or
// hexadecimal after "$" or "0x". Nothing may follow the digits.
template <typename Text> std::optional<int> ReadInteger(const Text& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Reading past the end yields 0, which matches no blank, sign, prefix or digit, so the checks
    // below need no bounds tests.
    auto at = [&](qsizetype k) { return k < n ? CodeUnit(text[k]) : char16_t(0); };
    while (at(i) == u' ')
        ++i;
    bool negative = false;
    // A '+' is accepted and leaves the value positive.
    if (at(i) == u'-' || at(i) == u'+')
        negative = at(i++) == u'-';
    int base = 10;
    if (at(i) == u'$') {
        base = 16;
        ++i;
    } else if (at(i) == u'0' && (at(i + 1) == u'x' || at(i + 1) == u'X')) {
        base = 16;
        i += 2;
    }
    // Nothing after the sign or prefix, as in "-" or "0x", is not a number.
    if (i >= n)
        return std::nullopt;
    qint64 value = 0;
    for (; i < n; ++i) {
        const char16_t c = at(i);
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        // Hexadecimal may fill all 32 bits, as identifiers written "$FFFFFFFF" do.
        if (value > (base == 16 ? qint64(0xFFFFFFFF) : qint64(INT_MAX) + (negative ? 1 : 0)))
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // The bits are kept, not the value: "$FFFFFFFF" gives -1, and "-2147483648" passes because the
    // decimal limit grows by one after a minus sign.
    return static_cast<int>(static_cast<qint32>(static_cast<quint32>(value)));
}

// The name (1000) and identifier (1001) of a language file, read byte for byte.
// False when the file cannot be read.
bool ScanLangFile(const QString& path, QByteArray& name, int& langId)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray nameValue, idValue;
    // Reading stops once both keys are found; a file that lacks one of them is read to the end.
    while (nameValue.isEmpty() || idValue.isEmpty()) {
        const QByteArray chunk = file.readLine();
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                return false;
            break;
        }
        for (const QByteArray& line : SplitLines(chunk)) {
            if (line.startsWith("1000="))
                nameValue = line.mid(5);
            else if (line.startsWith("1001="))
                idValue = line.mid(5);
        }
    }
    name = nameValue;
    // A missing or malformed identifier becomes 0, and BuildLangList then leaves the file out.
    langId = ReadInteger(idValue.trimmed()).value_or(0);
    // This is true even when neither key was found; only a read error gives false.
    return true;
}

void ResolveLoadApply()
{
    // A negative index, meaning no listed file for VhLangId, falls back to the English texts.
    const int i = VhLang->FindLanguageIndex();
    VhLang->LoadLanguage(i < 0 ? QStringLiteral("en") : VhLangList[i].Code);
    // Qt's own dialogs and menus, and the direction, before the windows take the new texts.
    ApplyToolkitLanguage(LocaleFromLangId(i < 0 ? 0x09 : static_cast<quint16>(VhLangList[i].LangId)));
    VhLang->ApplyLanguage();
}

} // namespace

QString LangsFolder()
{
    return langsFolderOverride.isEmpty() ? FindDataFolder(QStringLiteral("Langs")) : langsFolderOverride;
}

void SetLangsFolder(const QString& folder)
{
    langsFolderOverride = WithTrailingSlash(folder);
}

QString SoundsFolder()
{
    if (!soundsFolderOverride.isEmpty())
        return soundsFolderOverride;
    if (AppIni) {
        const QString folder = AppIni->GetSoundsFolder();
        if (!folder.isEmpty())
            return WithTrailingSlash(folder);
    }
    return FindDataFolder(QStringLiteral("Sounds"));
}

void SetSoundsFolder(const QString& folder)
{
    soundsFolderOverride = WithTrailingSlash(folder);
}

TVhLang::TVhLang()
{
    ComputeDerivedTexts();
}

QString TVhLang::LangFilePath() const
{
    return LangsFolder() + Code + QStringLiteral(".txt");
}

// A code other than English loads English first, so any id the chosen file lacks keeps its English
// text; English itself starts from an empty table.
bool TVhLang::LoadLanguage(const QString& code)
{
    if (code != QStringLiteral("en")) {
        if (!LoadLanguage(QStringLiteral("en")))
            return false;
    } else {
        Items.clear();
    }
    Code = code;
    NoWordSpaces =
        code == QStringLiteral("cn") || code == QStringLiteral("tw") || code == QStringLiteral("jp");

    QFile file(LangFilePath());
    // A missing file is not an error: the table stays as loaded so far, while Code already names
    // the requested language.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;

    // A byte-order mark decides; without one the text is UTF-8, as the files are written.
    const auto encoding = QStringConverter::encodingForData(data);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    const QString text = decoder.decode(data);

    QString accumulator;
    // Each entry is four characters read as an integer, an '=' at index 4, then the text with "##"
    // turned into CR LF; an accumulator shorter than five characters or without a number there is
    // dropped.
    auto flush = [&] {
        if (accumulator.size() >= 5) {
            if (const auto number = ReadInteger(QStringView(accumulator).left(4))) {
                QString entry = accumulator.mid(5);
                entry.replace(QStringLiteral("##"), QStringLiteral("\r\n"));
                SetText(*number, entry);
            }
        }
        accumulator.clear();
    };
    bool first = true;
    for (QString line : SplitLines(text)) {
        if (first) {
            line.remove(0, 3);
            first = false;
        }
        if (line.startsWith(u';') || TrimBlanks(line).isEmpty())
            continue;
        // A line with '=' at index 4 starts a new entry; any other line is appended, without a
        // separator, to the entry before, so an entry may run over several lines.
        if (line.size() >= 5 && line[4] == u'=')
            flush();
        accumulator += line;
    }
    // The last entry has no following start line to flush it, so it is flushed here.
    flush();
    return true;
}

QString TVhLang::GetText(int id, const QString& defaultText) const
{
    const int i = IndexOfId(id);
    return i < 0 ? defaultText : Items[i].Text;
}

QString LangText(int id, const QString& english)
{
    // Before StartVhLanguages, or after StopVhLanguages, the English text is returned as given.
    return VhLang ? VhLang->GetText(id, english) : english;
}

QString ProductText(int id, const char* english, const char* product)
{
    // For example, English "Made with %1, the free desktop stopwatch." with product "X" gives
    // "Made with X, the free desktop stopwatch."; FormatText replaces %1, %2 and so on with the
    // values in order.
    return TVhLang::FormatText(LangText(id, QString::fromUtf8(english)), {QString::fromUtf8(product)});
}

void TVhLang::SetText(int id, const QString& text)
{
    const int i = IndexOfId(id);
    // Replacing in place lets a language file override the English loaded before it; when an id
    // appears twice in one file, the later entry wins.
    if (i < 0)
        Items.append({id, text});
    else
        Items[i].Text = text;
}

int TVhLang::IndexOfId(int id) const
{
    for (qsizetype i = 0; i < Items.size(); ++i)
        if (Items[i].Id == id)
            return static_cast<int>(i);
    return -1;
}

QString TVhLang::FormatText(const QString& text, const QStringList& values)
{
    QString result = text;
    for (qsizetype k = 0; k < values.size(); ++k)
        result.replace(QStringLiteral("%") + QString::number(k + 1), values[k], Qt::CaseInsensitive);
    return result;
}

void TVhLang::TranslateAction(QAction* action, int id) const
{
    // Unlike TranslateMenuItem, this leaves both text and tool tip untouched when the table lacks
    // the id.
    if (!action || IndexOfId(id) < 0)
        return;
    action->setText(GetText(id, action->text()));
    // The tool tip is the new text without its accelerator mark.
    action->setToolTip(WithoutAccelerator(action->text()));
}

void TVhLang::TranslateMenuItem(QMenu* menu, int id) const
{
    if (menu)
        menu->setTitle(GetText(id, menu->title()));
}

void TVhLang::TranslateMenuItem(QAction* item, int id) const
{
    if (item)
        item->setText(GetText(id, item->text()));
}

void TVhLang::TranslateButton(QAbstractButton* button, int id) const
{
    if (button)
        button->setText(GetText(id, button->text()));
}

void TVhLang::TranslateToolButton(QToolButton* button, int id) const
{
    if (!button || IndexOfId(id) < 0)
        return;
    button->setText(GetText(id, button->text()));
    button->setToolTip(WithoutAccelerator(button->text()));
}

int TVhLang::FindLanguageIndex() const
{
    for (qsizetype i = 0; i < VhLangList.size(); ++i)
        if (VhLangList[i].LangId == VhLangId)
            return static_cast<int>(i);
    // Example: 0x0C0A is not listed, so its low byte 0x0A is tried next.
    const int primary = VhLangId & 0xFF;
    for (qsizetype i = 0; i < VhLangList.size(); ++i)
        if (VhLangList[i].LangId == primary) {
            // VhLangId is rewritten to the matching identifier, so ChooseLanguage then saves the
            // identifier actually in use.
            VhLangId = primary;
            return static_cast<int>(i);
        }
    return -1;
}

void TVhLang::ComputeDerivedTexts()
{
    // Lower-casing follows the default locale.
    const QLocale locale;
    auto lower = [&](int id, const char* defaultText) {
        return locale.toLower(GetText(id, QString::fromUtf8(defaultText)));
    };
    auto plain = [&](int id, const char* defaultText) { return GetText(id, QString::fromUtf8(defaultText)); };
    auto unquoted = [&](int id, const char* defaultText) { return plain(id, defaultText).remove(u'"'); };

    TextNone = plain(14, "(None)");
    MinuteAbbrev = lower(94, "min");
    // With the English texts, "min" differs from "minute", so the abbreviation becomes "min.".
    if (MinuteAbbrev != lower(81, "minute"))
        MinuteAbbrev += u'.';
    EveryDay = plain(29, "Every day");
    Weekdays = plain(30, "Weekdays");
    Weekends = plain(31, "Weekends");
    CopyWord = plain(6, "Copy");
    EveryPrefix = plain(28, "Every");
    // A language with an empty word here gets no stray leading space.
    if (!EveryPrefix.isEmpty())
        EveryPrefix += u' ';
    AlarmWord = plain(27, "Alarm");
    TimerWord = plain(58, "Timer");
    DayWord = lower(79, "day");
    DaysWord = lower(85, "days");
    MinuteWord = lower(81, "minute");
    MinutesWord = lower(87, "minutes");
    SecondWord = lower(82, "second");
    SecondsWord = lower(88, "seconds");
    HourWord = lower(80, "hour");
    HoursWord = lower(86, "hours");
    DeleteTimerQuestion = plain(74, "Do you want to delete timer \u201c%1\u201d?");
    DeleteAlarmQuestion = plain(4, "Do you want to delete alarm \u201c%1\u201d?");
    SkipNextAlarm = plain(134, "Skip next alarm");
    OverdueWord = lower(167, "Overdue");
    TodayWord = plain(98, "Today");
    TomorrowWord = plain(170, "Tomorrow");
    // Quotes are removed, so a file can write the separator in quotes to keep its leading or
    // trailing blanks.
    ListSeparator = unquoted(138, ", ");
    // Blanks as Trim sees them: every character up to the space.
    SentenceSeparator = unquoted(137, ". ");
    SentenceSeparatorTrimmed = TrimBlanks(SentenceSeparator).toString();
}

void TVhLang::ApplyLanguage()
{
    // Codes with NoWordSpaces join both words and units with nothing; "ko" keeps spaces between
    // words but puts none before units.
    UnitSeparator = NoWordSpaces || Code == QStringLiteral("ko") ? QString() : QStringLiteral(" ");
    WordSeparator = NoWordSpaces ? QString() : QStringLiteral(" ");
    // The derived texts and sound names are rebuilt from the new table before TranslateOpenForms
    // runs the windows' Translate.
    ComputeDerivedTexts();
    BuildSoundNames();
    TranslateOpenForms();
}

QString TVhLang::WebLangCode() const
{
    // Entry 1001 holds the file's identifier as written; the default "$09" loses its first
    // character and gives "09".
    return GetText(1001, QStringLiteral("$09")).mid(1).toUpper();
}

QString TVhLang::SoundDisplayName(const QString& fileName) const
{
    if (fileName.isEmpty())
        return {};
    QString name = fileName;
    QString suffix;
    const QChar last = name.back();
    // Example: "Bells2" takes " 2" as its suffix (with a space as UnitSeparator), looks up "bells"
    // and gives the text for id 140 followed by " 2".
    if (last >= u'0' && last <= u'9') {
        suffix = UnitSeparator + last;
        name.chop(1);
    }
    // The table is ASCII; a locale's own casing (Turkish dotless i) must not break the match.
    const QString key = name.toLower();
    for (const TSoundRow& row : kSoundNames)
        if (key == QLatin1String(row.name))
            return GetText(row.id, key) + suffix;
    // A name not in the table is shown as the file name, digit included.
    return fileName;
}

void TVhLang::BuildSoundNames()
{
    SoundNames.clear();
    // The first entry, with an empty file name, stands for no sound.
    SoundNames.append({QString(), TextNone});
    const QDir folder(SoundsFolder());
    // The files come in the directory's own order.
    const QStringList files = folder.entryList({QStringLiteral("*.mp3")}, QDir::Files, QDir::Unsorted);
    for (const QString& file : files) {
        const QString base = file.chopped(4);
        SoundNames.append({base, SoundDisplayName(base)});
    }
}

void BuildLangList()
{
    VhLangList.clear();
    const QString folder = LangsFolder();
    // Case-sensitive, so that the listed code finds its file again by LangFilePath.
    QStringList names =
        QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::CaseSensitive, QDir::Unsorted);
    for (QString& name : names)
        name.chop(4);
    // Codes are sorted ignoring case; the stable sort keeps codes that differ only in case in
    // directory order.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    for (const QString& code : names) {
        QByteArray name;
        int langId = 0;
        // A file that cannot be read is left out; the program starts without it.
        if (!ScanLangFile(folder + code + QStringLiteral(".txt"), name, langId))
            continue;
        // A file without a name, or with identifier 0, is not offered.
        if (!name.isEmpty() && langId != 0)
            VhLangList.append({code, langId, QString::fromUtf8(name)});
    }
}

bool UseManualHotkeys()
{
    // Only the low byte of VhLangId decides.
    switch (VhLangId & 0xFF) {
    case 1:
    case 4:
    case 13:
    case 17:
    case 18:
        return true;
    default:
        return false;
    }
}

void StartVhLanguages(const QLocale& systemLocale)
{
    // Deleting first means a second start replaces the table without leaking the old one.
    delete VhLang;
    VhLang = new TVhLang;
    BuildLangList();
    VhLangId = LangIdFromLocale(systemLocale);
    // Any identifier whose low byte is 9 is reduced to 9.
    if ((VhLangId & 0xFF) == 9)
        VhLangId = 9;
}

void StopVhLanguages()
{
    delete VhLang;
    VhLang = nullptr;
    VhLangList.clear();
}

void LoadSavedLanguage()
{
    // The saved choice wins; without one, the identifier taken from the system locale stays.
    VhLangId = Settings::Language.ReadOr(AppIni, VhLangId);
    ResolveLoadApply();
}

void ChooseLanguage(int langId)
{
    VhLangId = langId;
    ResolveLoadApply();
    // This is written after ResolveLoadApply, which may have reduced VhLangId to its low byte.
    Settings::Language.Write(AppIni, VhLangId);
}
