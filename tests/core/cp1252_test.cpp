#include "core/cp1252.h"
#include "core/results_text.h"
#include "support/printers.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {
QByteArray AllBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(static_cast<char>(b));
    return bytes;
}

TEST(Cp1252, EveryByteDecodesToOneCharacterThatEncodesBackToIt)
{
    const QString text = DecodeCp1252(AllBytes());
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(EncodeCp1252(text), AllBytes());
    // No two bytes share a character, or one of them could not come back.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(text.indexOf(text[b]), b) << "byte " << b;
}

TEST(Cp1252, OnlyThePagesCharactersEncodeAndEachBackToItself)
{
    int encodable = 0;
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QChar ch(static_cast<char16_t>(c));
        const QByteArray byte = EncodeCp1252(QStringView(&ch, 1));
        ASSERT_EQ(byte.size(), 1);
        if (byte == "?" && c != u'?')
            continue;
        ++encodable;
        EXPECT_EQ(DecodeCp1252(byte), QString(ch)) << "U+" << std::hex << static_cast<int>(c);
    }
    EXPECT_EQ(encodable, 256);
}

struct HighCode {
    const char* name;
    unsigned char byte;
    char16_t character;
};

class Cp1252High : public testing::TestWithParam<HighCode> {};

// The rows that tell Windows-1252 from Latin-1, and the five codes it leaves undefined, which
// Windows turns into the control characters of the same number.
TEST_P(Cp1252High, DecodesAsWindowsDoes)
{
    const HighCode row = GetParam();
    EXPECT_EQ(DecodeCp1252(QByteArray(1, static_cast<char>(row.byte))), QString(QChar(row.character)));
    EXPECT_EQ(EncodeCp1252(QString(QChar(row.character))), QByteArray(1, static_cast<char>(row.byte)));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Cp1252High,
    testing::Values(HighCode{"euro", 0x80, 0x20AC}, HighCode{"undefined81", 0x81, 0x0081},
                    HighCode{"low_quote", 0x82, 0x201A}, HighCode{"undefined8D", 0x8D, 0x008D},
                    HighCode{"undefined8F", 0x8F, 0x008F}, HighCode{"undefined90", 0x90, 0x0090},
                    HighCode{"em_dash", 0x97, 0x2014}, HighCode{"trade_mark", 0x99, 0x2122},
                    HighCode{"undefined9D", 0x9D, 0x009D}, HighCode{"y_diaeresis", 0x9F, 0x0178},
                    HighCode{"nbsp", 0xA0, 0x00A0}, HighCode{"y_acute", 0xFF, 0x00FF}),
    [](const auto& info) { return std::string(info.param.name); });

// The defined codes agree with the platform's own converter where the Qt build has one.
TEST(Cp1252, DefinedCodesAgreeWithThePlatformConverter)
{
    QStringDecoder platform("windows-1252");
    if (!platform.isValid())
        GTEST_SKIP() << "this Qt build carries no Windows-1252 converter";
    for (int b = 0; b < 256; ++b) {
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            continue;
        const QByteArray byte(1, static_cast<char>(b));
        EXPECT_EQ(DecodeCp1252(byte), QString(platform(byte))) << "byte " << b;
    }
}

TEST(Cp1252, AResultsFileInTheCodePageKeepsEveryCharacter)
{
    // Not UTF-8 (0xE9 alone), so the code page applies.
    EXPECT_EQ(DecodeResultsFile(QByteArray("Caf\xE9 \x80 \x81\t1", 10)),
              QStringLiteral("Caf\u00E9 \u20AC \u0081\t1"));
}
} // namespace
