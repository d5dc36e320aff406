#pragma once
// Helpers for tests on real files (a "Data.ini", a results file) in a temporary folder.
#include "support/printers.h"

#include <QByteArray>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file the test cannot lay down fails the test there, not later in a confusing check.
inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

// The file's text as lines, with the byte-order mark and the CR LF ends taken off.
inline QStringList FileLines(const QString& path)
{
    QByteArray b = ReadBytes(path);
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    return QString::fromUtf8(b).split(QStringLiteral("\r\n"));
}

// Sets the default locale for the life of the object.
class TLocaleScope {
public:
    explicit TLocaleScope(const QLocale& locale) : old_(QLocale()) { QLocale::setDefault(locale); }
    ~TLocaleScope() { QLocale::setDefault(old_); }

private:
    QLocale old_;
};
