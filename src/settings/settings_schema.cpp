/*
 * Carries out the typed reads and writes the schema declares, passing each to TAppIni or, with no
 * store, giving the default or doing nothing.
 */
#include "settings/settings_schema.h"

#include "settings/instance.h"

#include <algorithm>

QString TSettingName::Name() const
{
    const QString key = QString::fromLatin1(key_);
    // The prefix is taken on every call, so a name built before SetInstanceNumber lacks the copy
    // number.
    return scope_ == TSettingScope::PerCopy ? InstancePrefix() + key : key;
}

bool ReadValue(const TAppIni* ini, const QString& name, bool def, TSettingRange<bool>)
{
    return ini ? ini->ReadBool(name, def) : def;
}

int ReadValue(const TAppIni* ini, const QString& name, int def, TSettingRange<int> range)
{
    const int value = ini ? ini->ReadInteger(name, def) : def;
    // std::clamp needs Min no greater than Max. With Clamp false, a stored 7 for TimeFormat (range
    // 0 to 3) comes back as 7.
    return range.Clamp ? std::clamp(value, range.Min, range.Max) : value;
}

// Stamps and durations: NaN is the usual default, and no range applies.
double ReadValue(const TAppIni* ini, const QString& name, double def, TSettingRange<double>)
{
    return ini ? ini->ReadFloat(name, def) : def;
}

void WriteValue(TAppIni& ini, const QString& name, bool value)
{
    ini.WriteBool(name, value);
}

void WriteValue(TAppIni& ini, const QString& name, int value)
{
    ini.WriteInteger(name, value);
}

void WriteValue(TAppIni& ini, const QString& name, double value)
{
    ini.WriteFloat(name, value);
}

QStringList TListSetting::Read(const TAppIni* ini) const
{
    QStringList list;
    if (ini)
        ini->ReadList(Name(), list);
    return list;
}

void TListSetting::Write(TAppIni* ini, const QStringList& list) const
{
    if (ini)
        ini->WriteList(Name(), list);
}
