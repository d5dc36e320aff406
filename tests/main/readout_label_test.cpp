// The readout repaints only what a new text changes: what is on screen after a run of partial
// repaints must be what one full paint of the last text gives.
#include "main/readout_label.h"
#include "shared/vh_lib.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Notes the region of every paint the label gets.
class TPaintLog final : public QObject {
public:
    QRegion painted;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(e)->region();
        }
        return QObject::eventFilter(watched, e);
    }
};

int DifferingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

class ReadoutLabel : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool loaded = LoadResourceFont(QStringLiteral("A_DIGITS"));
        ASSERT_TRUE(loaded);
        label.setGeometry(0, 0, 900, 300);
        QFont f = label.font();
        f.setFamily(DigitsFontName());
        f.setPointSize(120);
        label.setFont(f);
        label.SetColors(Qt::black, QColor(243, 243, 243));
        label.setText(QStringLiteral("00:00.00"));
        label.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
        label.installEventFilter(&log);
    }

    // Lets pending paints reach the window, then reads the window's own pixels.
    QImage OnScreen()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return label.screen()->grabWindow(label.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    QImage FullPaint() { return label.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    TReadoutLabel label;
    TPaintLog log;
};

TEST_F(ReadoutLabel, PartialRepaintsLeaveWhatAFullPaintShows)
{
    // Narrow and wide characters in the same cell, several cells at once, a length change, a
    // colour change.
    const QStringList texts = {
        QStringLiteral("00:00.01"),   QStringLiteral("00:00.11"),   QStringLiteral("00:01.18"),
        QStringLiteral("00:19.87"),   QStringLiteral("11:11.11"),   QStringLiteral("00:00.00"),
        QStringLiteral("1:00:00.04"), QStringLiteral("1:00:00.47"), QStringLiteral("00:00.00"),
    };
    for (const QString& text : texts) {
        label.setText(text);
        EXPECT_EQ(DifferingPixels(OnScreen(), FullPaint()), 0) << qPrintable(text);
    }
    label.SetColors(QColor(0xD8, 0x79, 0x79), Qt::black);
    label.setText(QStringLiteral("00:00.08"));
    EXPECT_EQ(DifferingPixels(OnScreen(), FullPaint()), 0) << "after a colour change";
}

TEST_F(ReadoutLabel, ANewLastDigitRepaintsOnlyAroundThatDigit)
{
    OnScreen();
    log.painted = {};
    label.setText(QStringLiteral("00:00.01"));
    OnScreen();
    ASSERT_FALSE(log.painted.isEmpty());
    // Everything painted lies right of the decimal separator's middle.
    const int separatorRight = label.TextExtent(QStringLiteral("00:00."), label.font()).width() +
                               (label.width() - label.TextExtent(label.text(), label.font()).width()) / 2;
    EXPECT_GE(log.painted.boundingRect().left(), separatorRight - 2);
    EXPECT_LT(log.painted.boundingRect().height(), label.height());
}
} // namespace

namespace {
// Characters of a slanted serif face reach over their neighbours' cells: none may cover part
// of another.
TEST_F(ReadoutLabel, CharactersThatReachIntoEachOtherAreAllSeen)
{
    QFont f = label.font();
    f.setFamily(QStringLiteral("DejaVu Serif"));
    f.setBold(true);
    f.setItalic(true);
    label.setFont(f);
    for (const QString& text : {QStringLiteral("fff"), QStringLiteral("fjf")}) {
        label.setText(text);
        QImage expected(label.size(), QImage::Format_RGB32);
        expected.fill(label.BackgroundColor());
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setFont(label.font());
            p.setPen(label.TextColor());
            const QFontMetrics fm(label.font(), &label);
            int x = (label.width() - label.TextExtent(text, label.font()).width()) / 2;
            const int baseline = (label.height() - fm.height()) / 2 + fm.ascent();
            for (QChar c : text) {
                p.drawText(QPoint(x, baseline), QString(c));
                x += fm.horizontalAdvance(c);
            }
        }
        EXPECT_EQ(DifferingPixels(OnScreen(), expected), 0) << qPrintable(text);
        EXPECT_EQ(DifferingPixels(OnScreen(), FullPaint()), 0) << qPrintable(text);
    }
}
} // namespace
