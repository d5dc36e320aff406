#pragma once
// The settings store: named values in the section "Main" of "Data.ini". Every read takes a
// default. Reads come from memory; writes go to the file.
#include <QString>
#include <QStringList>

class QWidget;

class TAppIni {
public:
    TAppIni();
    ~TAppIni();
    TAppIni(const TAppIni&) = delete;
    TAppIni& operator=(const TAppIni&) = delete;

    void SetFileName(const QString& fileName);
    QString FileName() const;

    bool ValueExists(const QString& name) const;
    bool DeleteValue(const QString& name);

    bool ReadBool(const QString& name, bool defaultValue) const;
    int ReadInteger(const QString& name, int defaultValue) const;
    double ReadFloat(const QString& name, double defaultValue) const;
    QString ReadString(const QString& name, const QString& defaultValue) const;
    void WriteBool(const QString& name, bool value);
    void WriteInteger(const QString& name, int value);
    void WriteFloat(const QString& name, double value);
    void WriteString(const QString& name, const QString& value);

    void ReadList(const QString& prefix, QStringList& list) const;
    void WriteList(const QString& prefix, const QStringList& list);

    void SaveWindowPlacement(QWidget* window, const QString& name = {});
    void LoadWindowPlacement(QWidget* window, const QString& name = {});

    // Writes between BeginUpdate and the matching EndUpdate reach the file as one write.
    void BeginUpdate();
    void EndUpdate();

    QString GetDocumentsFolder() const;
    QString GetSoundsFolder() const;
    QString GetTempFolder() const;

private:
    struct Impl;
    Impl* d;
};

// Groups the writes of a scope into one file write.
class TAppIniUpdate {
public:
    explicit TAppIniUpdate(TAppIni& ini) : ini_(ini) { ini_.BeginUpdate(); }
    ~TAppIniUpdate() { ini_.EndUpdate(); }
    TAppIniUpdate(const TAppIniUpdate&) = delete;
    TAppIniUpdate& operator=(const TAppIniUpdate&) = delete;

private:
    TAppIni& ini_;
};

// The program's one store; created by the start-up of the settings unit.
extern TAppIni* AppIni;
