// The built-in sounds and the digits font, as the program loads them.
#include "shared/vh_lib.h"
#include "support/printers.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {
// The format fields and raw sample bytes of one WAVE file; every field stays zero and the data
// empty when ReadWave finds no such file.
struct TWave {
    int format = 0, channels = 0, rate = 0, bits = 0;
    QByteArray data;
    double Seconds() const
    {
        // Duration is the byte count over bytes per second: 4410 bytes of 16-bit mono at 44100 Hz
        // give 4410 / 88200 = 0.05 s. Any zero field gives 0 instead of a division by zero.
        return rate && channels && bits ? data.size() / double(rate * channels * bits / 8) : 0;
    }
};

// The "fmt " and "data" chunks of a RIFF WAVE file; an empty result when it is not one.
TWave ReadWave(const QString& path)
{
    QFile f(path);
    TWave w;
    if (!f.open(QIODevice::ReadOnly))
        return w;
    const QByteArray b = f.readAll();
    if (b.size() < 12 || b.left(4) != "RIFF" || b.mid(8, 4) != "WAVE")
        return w;
    // Walks the chunks after the 12-byte RIFF header; each has a 4-byte id, a little-endian 4-byte
    // size, then its body, and the loop stops once fewer than 8 bytes remain for a chunk header.
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(b.constData() + at + 4);
        const char* body = b.constData() + at + 8;
        // Only the first 16 bytes of the format body are read: the format tag at 0, channels at 2,
        // the sample rate at 4 and bits per sample at 14.
        if (id == "fmt " && size >= 16) {
            w.format = qFromLittleEndian<quint16>(body);
            w.channels = qFromLittleEndian<quint16>(body + 2);
            w.rate = static_cast<int>(qFromLittleEndian<quint32>(body + 4));
            w.bits = qFromLittleEndian<quint16>(body + 14);
        } else if (id == "data") {
            // mid stops at the end of the file, so a data size larger than what remains yields
            // only the bytes present.
            w.data = b.mid(at + 8, size);
        }
        // A body of odd size is followed by one pad byte, so a size of 7 moves the cursor 8 + 7 +
        // 1 = 16 bytes.
        at += 8 + size + (size & 1);
    }
    return w;
}

class BuiltInResources : public ::testing::Test {
protected:
    // The resources are set up once for the whole suite, before any test opens the built-in files.
    static void SetUpTestSuite() { InitVhResources(); }
};

TEST_F(BuiltInResources, TickIsAShortAudiblePcmSound)
{
    // The sound's address comes as qrc:..., which QFile cannot open; replacing the scheme with the
    // ':' prefix gives the resource path.
    const TWave tick =
        ReadWave(MetronomeUrl({}).toString().replace(QStringLiteral("qrc:"), QStringLiteral(":")));
    // Format tag 1 is uncompressed PCM, and the length must lie between 10 and 100 ms.
    EXPECT_EQ(tick.format, 1);
    EXPECT_EQ(tick.bits, 16);
    EXPECT_GT(tick.Seconds(), 0.01);
    EXPECT_LT(tick.Seconds(), 0.1);
    int peak = 0;
    // Reads the data as 16-bit little-endian samples and keeps the largest absolute value; a
    // trailing odd byte is skipped.
    for (qsizetype i = 0; i + 1 < tick.data.size(); i += 2)
        peak = qMax(peak, qAbs(int(qFromLittleEndian<qint16>(tick.data.constData() + i))));
    EXPECT_GT(peak, 8000);
    // It fades out instead of ending in a click.
    const qint16 last = qFromLittleEndian<qint16>(tick.data.constData() + tick.data.size() - 2);
    EXPECT_LT(qAbs(int(last)), 200);
}

TEST_F(BuiltInResources, SilenceIsPcmZeros)
{
    const TWave silence =
        ReadWave(SilenceUrl().toString().replace(QStringLiteral("qrc:"), QStringLiteral(":")));
    EXPECT_EQ(silence.format, 1);
    EXPECT_GT(silence.Seconds(), 0.0);
    // Every byte of the data chunk must be zero.
    EXPECT_EQ(silence.data.count('\0'), silence.data.size());
}

TEST_F(BuiltInResources, DigitsFontRegistersUnderItsFaceName)
{
    // A name that climbs out of the font folder, or names no font, fails to load.
    EXPECT_FALSE(LoadResourceFont(QStringLiteral("../A_DIGITS")));
    EXPECT_FALSE(LoadResourceFont(QStringLiteral("NO_SUCH_FONT")));
    ASSERT_TRUE(LoadResourceFont(QStringLiteral("A_DIGITS")));
    EXPECT_TRUE(QFontDatabase::families().contains(DigitsFontName()));
    QFont font(DigitsFontName(), 40);
    EXPECT_EQ(QFontInfo(font).family(), DigitsFontName());

    // Every readout character is in the font itself, not taken from a fallback.
    const QRawFont raw = QRawFont::fromFont(font);
    for (const QChar c : QStringLiteral("0123456789:.,d "))
        EXPECT_TRUE(raw.supportsCharacter(c)) << QString(c).toStdString();

    // Tabular figures and no kerning: readouts of one length have one width.
    const QFontMetricsF fm(font);
    const qreal width = fm.horizontalAdvance(QStringLiteral("00:00.00"));
    // Each text has the same digit-colon-point pattern as the reference, so equal advances show
    // that every digit has one width.
    for (const char* text : {"11:11.11", "17:47.71", "98:76.54", "20:02.10"})
        EXPECT_DOUBLE_EQ(fm.horizontalAdvance(QString::fromLatin1(text)), width) << text;
    // After unloading, the family must be gone from the database, so later tests start without it.
    UnloadResourceFonts();
    EXPECT_FALSE(QFontDatabase::families().contains(DigitsFontName()));
}
} // namespace
