#pragma once
// Every value the program keeps in "Data.ini", declared once: its name as stored, its type,
// its default, whether each copy keeps its own (the name then begins with InstancePrefix(),
// taken when the value is read or written, so the copy number must be known by then) and the
// range its reads keep to. Call sites read and write through these declarations only, so a
// name or a default cannot be spelled two ways. The file's bytes do not depend on this layer:
// names and text forms are the ones TAppIni has always written.
//
// With no store at all (a bare test) reads give the default and writes go nowhere.
#include "settings/app_ini.h"

#include <QString>
#include <QStringList>
#include <limits>

enum class TSettingScope { Shared, PerCopy };

// A stored name: the key, after the instance prefix for a per-copy value.
class TSettingName {
public:
    constexpr TSettingName(const char* key, TSettingScope scope) : key_(key), scope_(scope) {}
    QLatin1String Key() const { return QLatin1String(key_); }
    TSettingScope Scope() const { return scope_; }
    QString Name() const;
    bool Exists(const TAppIni* ini) const { return ini && ini->ValueExists(Name()); }

private:
    const char* key_;
    TSettingScope scope_;
};

// The values a read keeps to: a stored value outside them reads as the nearest bound. Where
// the program gives an out-of-range value a meaning of its own, the range is only stated
// (Clamp false) and the caller decides.
template <typename T> struct TSettingRange {
    T Min = std::numeric_limits<T>::lowest();
    T Max = std::numeric_limits<T>::max();
    bool Clamp = true;
};

// The typed reads and writes under a built name (bool, int and double); an integer read keeps
// to its range.
bool ReadValue(const TAppIni* ini, const QString& name, bool def, TSettingRange<bool> range);
int ReadValue(const TAppIni* ini, const QString& name, int def, TSettingRange<int> range);
double ReadValue(const TAppIni* ini, const QString& name, double def, TSettingRange<double> range);
void WriteValue(TAppIni& ini, const QString& name, bool value);
void WriteValue(TAppIni& ini, const QString& name, int value);
void WriteValue(TAppIni& ini, const QString& name, double value);

// A Boolean, integer or floating-point value with its default. Defaults that only the running
// program knows (the desktop's theme, the window's height) are passed by the caller to
// ReadOr; such settings are declared without one (TSettingWithCallerDefault).
template <typename T> class TSetting : public TSettingName {
public:
    constexpr TSetting(const char* key, TSettingScope scope, T def, TSettingRange<T> range = {})
        : TSettingName(key, scope), default_(def), range_(range)
    {
    }
    T Default() const { return default_; }
    TSettingRange<T> Range() const { return range_; }
    T Read(const TAppIni* ini) const { return ReadValue(ini, Name(), default_, range_); }
    void Write(TAppIni* ini, T value) const
    {
        if (ini)
            WriteValue(*ini, Name(), value);
    }

private:
    T default_;
    TSettingRange<T> range_;
};

template <typename T> class TSettingWithCallerDefault : public TSettingName {
public:
    constexpr TSettingWithCallerDefault(const char* key, TSettingScope scope, TSettingRange<T> range = {})
        : TSettingName(key, scope), range_(range)
    {
    }
    TSettingRange<T> Range() const { return range_; }
    T ReadOr(const TAppIni* ini, T def) const { return ReadValue(ini, Name(), def, range_); }
    void Write(TAppIni* ini, T value) const
    {
        if (ini)
            WriteValue(*ini, Name(), value);
    }

private:
    TSettingRange<T> range_;
};

// One value per index: the key followed by the index in decimal ("Lap0", "Lap1", …).
template <typename T> class TIndexedSetting : public TSettingName {
public:
    constexpr TIndexedSetting(const char* key, TSettingScope scope, T def)
        : TSettingName(key, scope), default_(def)
    {
    }
    QString Name(int index) const { return TSettingName::Name() + QString::number(index); }
    const T& Default() const { return default_; }
    T Read(const TAppIni* ini, int index) const
    {
        return ReadValue(ini, Name(index), default_, TSettingRange<T>{});
    }
    void Write(TAppIni* ini, int index, T value) const
    {
        if (ini)
            WriteValue(*ini, Name(index), value);
    }

private:
    T default_;
};

// A list of texts (TAppIni::ReadList/WriteList: the key + "ListCount", key + "List" + i).
class TListSetting : public TSettingName {
public:
    using TSettingName::TSettingName;
    QStringList Read(const TAppIni* ini) const;
    void Write(TAppIni* ini, const QStringList& list) const;
};

// A window placement: the key followed by "Top", "Left", "Height", "Width" and "State"; the
// window side is shared/window_placement.h, which takes Name().
class TPlacementSetting : public TSettingName {
public:
    using TSettingName::TSettingName;
};

namespace Settings {
constexpr TSettingScope Shared = TSettingScope::Shared;
constexpr TSettingScope PerCopy = TSettingScope::PerCopy;

// --- the main window
// A Windows language identifier; the default is the desktop's language.
inline constexpr TSettingWithCallerDefault<int> Language{"Language", Shared};
// Absent: the theme follows the desktop.
inline constexpr TSettingWithCallerDefault<bool> LightTheme{"LightTheme", Shared};
inline constexpr TPlacementSetting MainFormPlacement{"TMainForm", Shared};
// Pixels; the default is a share of the window's height.
inline constexpr TSettingWithCallerDefault<int> LapsHeight{"LapsHeight", Shared, {0}};
inline constexpr TSetting<bool> ShowFloatingWindow{"ShowFloatingWindow", PerCopy, false};
// The time-format menu's items; a value outside them shows whole seconds and checks none.
inline constexpr TSetting<int> TimeFormat{"TimeFormat", Shared, 1, {0, 3, false}};
inline constexpr TSetting<bool> MetronomeOn{"MetronomeOn", PerCopy, false};
// The fastest and slowest laps marked in the list; the lap chart above it.
inline constexpr TSetting<bool> MarkLaps{"MarkLaps", Shared, true};
inline constexpr TSetting<bool> ShowLapChart{"ShowLapChart", Shared, false};
inline constexpr TSettingWithCallerDefault<bool> StayOnTop{"StayOnTop", Shared};
inline constexpr TSetting<bool> FirstStarted{"FirstStarted", Shared, false};
// The online-clock site's answer whether to offer its button; absent until it was asked.
inline constexpr TSetting<bool> OnlineButtonAnswer{"TMainFormInfo", Shared, false};
// The desktop bound the global shortcuts once (Options > Global Shortcuts...): each start
// takes them up again without asking.
inline constexpr TSetting<bool> GlobalShortcuts{"GlobalShortcuts", Shared, false};
// The keys of the messages the user chose not to see again.
inline constexpr TListSetting RememberedMessages{"ExceptMessage", Shared};

// --- the floating window
inline constexpr TPlacementSetting FloatingPlacement{"TFloatingForm", PerCopy};
inline constexpr TSettingWithCallerDefault<bool> FloatingOnTop{"FloatingOnTop", PerCopy};

// --- the saved stopwatch: local stamps, and beside each the UTC stamp it came from
constexpr double NoStamp = std::numeric_limits<double>::quiet_NaN();
inline constexpr TSetting<double> StartTime{"StartTime", PerCopy, NoStamp};
inline constexpr TSetting<double> StartTimeUtc{"StartTimeUtc", PerCopy, NoStamp};
inline constexpr TSetting<double> StartTimeLap{"StartTimeLap", PerCopy, NoStamp};
inline constexpr TSetting<double> StartTimeLapUtc{"StartTimeLapUtc", PerCopy, NoStamp};
inline constexpr TSetting<double> StopTime{"StopTime", PerCopy, NoStamp};
inline constexpr TSetting<double> StopTimeUtc{"StopTimeUtc", PerCopy, NoStamp};
inline constexpr TSetting<bool> IsClear{"IsClear", PerCopy, true};
inline constexpr TSetting<bool> IsStopped{"IsStopped", PerCopy, true};
// Never read as more laps than the file has values (the caller bounds it by ValueCount()).
inline constexpr TSetting<int> LapsCount{"LapsCount", PerCopy, 0, {0}};
inline constexpr TIndexedSetting<double> Lap{"Lap", PerCopy, NoStamp};
} // namespace Settings
