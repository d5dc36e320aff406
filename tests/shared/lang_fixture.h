#pragma once
// A temporary language folder, installed as LangsFolder for the life of the fixture, with a
// fresh language object; files are written byte for byte.
#include "shared/vh_languages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct LangFolderTest : ::testing::Test {
    QTemporaryDir dir;
    TVhLang lang;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetLangsFolder(dir.path());
        SetSoundsFolder(dir.filePath(QStringLiteral("Sounds")));
        VhLangList.clear();
        VhLangId = 9;
    }
    void TearDown() override
    {
        SetLangsFolder({});
        SetSoundsFolder({});
        VhLangList.clear();
    }
    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A listed file whose bytes cannot be read: the kernel refuses reads at offset 0 here.
    void WriteUnreadable(const QString& name)
    {
        ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), dir.filePath(name)));
    }
};
