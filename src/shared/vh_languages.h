#pragma once
// Translatable texts by number, the list of language files and the language-dependent words.
// English defaults live at the call sites, so the program is complete with no language file
// at all. The windows' own texts are set by each window's Translate, not here.
#include "core/date_time.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QAction;
class QMenu;
class QToolButton;

struct TVhLangItem {
    int Id = 0;
    QString Text;
};

struct TVhLangListItem {
    QString Code;   // file base name: "de" for "Langs/de.txt"
    int LangId = 0; // language identifier from the file's entry 1001
    QString Name;   // the language's own name from entry 1000
};

struct TVhLangSoundName {
    QString FileName; // base name without ".mp3"; empty for "no sound"
    QString DisplayName;
};

class TVhLang {
public:
    TVhLang();

    QString Code;
    QList<TVhLangItem> Items;
    QList<TVhLangSoundName> SoundNames;
    bool NoWordSpaces = false;
    QString UnitSeparator = QStringLiteral(" ");
    QString WordSeparator = QStringLiteral(" ");

    // Derived texts, recomputed by ApplyLanguage; English until then.
    QString TextNone, MinuteAbbrev, EveryDay, Weekdays;
    QString Weekends, CopyWord, EveryPrefix, AlarmWord;
    QString TimerWord, DayWord, DaysWord, MinuteWord;
    QString MinutesWord, SecondWord, SecondsWord, HourWord;
    QString HoursWord, DeleteTimerQuestion, DeleteAlarmQuestion, SkipNextAlarm;
    QString OverdueWord, TodayWord, TomorrowWord, ListSeparator;
    QString SentenceSeparatorTrimmed, SentenceSeparator;

    // LangsFolder + Code + ".txt".
    QString LangFilePath() const;
    // Loads English, then `code` over it. Returns false when a file exists but cannot be
    // read; the table then keeps what was loaded before the failure.
    bool LoadLanguage(const QString& code);

    // The item's text when the number is present (even when empty), otherwise the default.
    QString GetText(int id, const QString& defaultText) const;
    void SetText(int id, const QString& text);
    // Position of the first item with that number, -1 if none.
    int IndexOfId(int id) const;
    // Replaces "%1", "%2", ... (any case) by the values, in order, on the running result.
    static QString FormatText(const QString& text, const QStringList& values);

    // Caption and tool tip, only when the number is present.
    void TranslateAction(QAction* action, int id) const;
    void TranslateMenuItem(QMenu* menu, int id) const;
    void TranslateMenuItem(QAction* item, int id) const;
    void TranslateButton(QAbstractButton* button, int id) const;
    // Text and tool tip, only when the number is present.
    void TranslateToolButton(QToolButton* button, int id) const;

    // Index in VhLangList of the entry for VhLangId, falling back to its primary language
    // (and then setting VhLangId to it); -1 when neither is listed.
    int FindLanguageIndex() const;
    // Separators, derived texts, sound names, then Translate on every open window (TVhForm).
    void ApplyLanguage();
    // GetText(1001, "$09") without its first character, upper-cased.
    QString WebLangCode() const;
    // A sound file's base name as shown to the user, its final digit kept as a suffix.
    QString SoundDisplayName(const QString& fileName) const;
    // "(None)" first, then every "*.mp3" of the sounds folder.
    void BuildSoundNames();

    // Web links (vh_web.cpp). The query of the maker's addresses: "?hlang=" + WebLangCode
    // unless English, then "?app"/"&app" in the store edition when app is true.
    QString WebQuery(bool app) const;
    // The online stopwatch continuing from the given state; empty when the language names no
    // online-clock site (text 163). startStamp is local time; elapsedMs counts only when stopped.
    QString OnlineStopwatchUrl(bool running, TDateTime startStamp, qint64 elapsedMs,
                               const QList<double>& laps, int timeFormat, bool lightTheme) const;
    // Whether the online stopwatch is offered. When only the maker's site can tell and it was
    // never asked, it is asked in the background (OnlineButtonCheck) and this says false for now.
    bool ShowOnlineButton() const;

private:
    void ComputeDerivedTexts();
};

// The program's one language object; created by the start-up of the languages unit.
extern TVhLang* VhLang;
// The text of number id in the loaded language; english when none is loaded or it lacks one.
QString LangText(int id, const QString& english);
// LangText with "%1" replaced by a product's name, which no language translates.
QString ProductText(int id, const char* english, const char* product);
// The language files found at start-up, sorted by code.
extern QList<TVhLangListItem> VhLangList;
// The chosen language identifier: the system's at start-up, then the saved or clicked one.
extern int VhLangId;

// The folder of the language files, with a trailing "/": "Langs/" beside the program unless
// SetLangsFolder chose another.
QString LangsFolder();
void SetLangsFolder(const QString& folder);
// The folder searched for "*.mp3" sounds: the settings store's when it names one, else
// "Sounds/" beside the program, unless SetSoundsFolder chose another.
QString SoundsFolder();
void SetSoundsFolder(const QString& folder);

// Lists the language files of LangsFolder that carry a name (1000) and an identifier (1001).
void BuildLangList();
// True for languages whose menus carry explicit accelerators (Arabic, Chinese, Hebrew,
// Japanese, Korean).
bool UseManualHotkeys();

// Start-up of the unit: the language object, the list, and VhLangId from the desktop locale
// (any English variant becomes plain English, 9). Shut-down frees them again.
void StartVhLanguages(const QLocale& systemLocale = QLocale::system());
void StopVhLanguages();

// The saved "Language" (default: VhLangId) resolved, loaded and applied; used at start-up.
void LoadSavedLanguage();
// A language chosen by the user: resolved, loaded, applied and saved as "Language".
void ChooseLanguage(int langId);
