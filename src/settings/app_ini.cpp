// Placeholder store: values in memory only, until the INI backend lands.
#include "settings/app_ini.h"

#include <QMap>
#include <QWidget>

TAppIni* AppIni = nullptr;

struct TAppIni::Impl {
    QString fileName;
    QMap<QString, QPair<QString, QString>> values; // lower-case name -> (name, text)
};

TAppIni::TAppIni() : d(new Impl) {}
TAppIni::~TAppIni() { delete d; }
void TAppIni::SetFileName(const QString& fileName) { d->fileName = fileName; }
QString TAppIni::FileName() const { return d->fileName; }
bool TAppIni::ValueExists(const QString& name) const { return d->values.contains(name.toLower()); }
bool TAppIni::DeleteValue(const QString& name) { d->values.remove(name.toLower()); return true; }

bool TAppIni::ReadBool(const QString& name, bool def) const { return ReadInteger(name, def ? 1 : 0) != 0; }
int TAppIni::ReadInteger(const QString& name, int def) const
{
    bool ok = false;
    const int v = ReadString(name, {}).toInt(&ok);
    return ok ? v : def;
}
double TAppIni::ReadFloat(const QString& name, double def) const
{
    bool ok = false;
    const double v = ReadString(name, {}).toDouble(&ok);
    return ok ? v : def;
}
QString TAppIni::ReadString(const QString& name, const QString& def) const
{
    const auto it = d->values.constFind(name.toLower());
    return it == d->values.cend() ? def : it->second;
}
void TAppIni::WriteBool(const QString& name, bool v) { WriteInteger(name, v ? 1 : 0); }
void TAppIni::WriteInteger(const QString& name, int v) { WriteString(name, QString::number(v)); }
void TAppIni::WriteFloat(const QString& name, double v) { WriteString(name, QString::number(v, 'g', 15)); }
void TAppIni::WriteString(const QString& name, const QString& v) { d->values[name.toLower()] = {name, v}; }

void TAppIni::ReadList(const QString& prefix, QStringList& list) const
{
    list.clear();
    const int n = ReadInteger(prefix + QStringLiteral("ListCount"), 0);
    for (int i = 0; i < n; ++i)
        list << ReadString(prefix + QStringLiteral("List") + QString::number(i), {});
}
void TAppIni::WriteList(const QString& prefix, const QStringList& list)
{
    WriteInteger(prefix + QStringLiteral("ListCount"), static_cast<int>(list.size()));
    for (int i = 0; i < list.size(); ++i)
        WriteString(prefix + QStringLiteral("List") + QString::number(i), list[i]);
}
void TAppIni::SaveWindowPlacement(QWidget* window, const QString& name)
{
    if (!window)
        return;
    const QString n = name.isEmpty() ? window->metaObject()->className() : name;
    const bool maximized = window->isMaximized();
    const QRect r = maximized ? window->normalGeometry() : window->frameGeometry();
    WriteInteger(n + QStringLiteral("Top"), r.y());
    WriteInteger(n + QStringLiteral("Left"), r.x());
    WriteInteger(n + QStringLiteral("Height"), r.height());
    WriteInteger(n + QStringLiteral("Width"), r.width());
    WriteInteger(n + QStringLiteral("State"), maximized ? 1 : 0);
}
void TAppIni::LoadWindowPlacement(QWidget* window, const QString& name)
{
    if (!window)
        return;
    const QString n = name.isEmpty() ? window->metaObject()->className() : name;
    const int state = ReadInteger(n + QStringLiteral("State"), window->isMaximized() ? 1 : 0);
    if (!window->isMaximized()) {
        const QRect r = window->frameGeometry();
        window->move(ReadInteger(n + QStringLiteral("Left"), r.x()),
                     ReadInteger(n + QStringLiteral("Top"), r.y()));
        window->resize(ReadInteger(n + QStringLiteral("Width"), r.width()),
                       ReadInteger(n + QStringLiteral("Height"), r.height()));
    }
    // A plain window has a maximise button unless its flags were customised.
    const Qt::WindowFlags f = window->windowFlags();
    const bool canMaximize = f.testFlag(Qt::WindowMaximizeButtonHint) ||
                             (window->windowType() == Qt::Window &&
                              !f.testFlag(Qt::CustomizeWindowHint) &&
                              !f.testFlag(Qt::FramelessWindowHint));
    if (state != 0 && canMaximize)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    else
        window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
}
void TAppIni::BeginUpdate() {}
void TAppIni::EndUpdate() {}
QString TAppIni::GetDocumentsFolder() const { return {}; }
QString TAppIni::GetSoundsFolder() const { return {}; }
QString TAppIni::GetTempFolder() const { return {}; }
