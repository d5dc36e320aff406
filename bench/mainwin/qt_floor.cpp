// The least a Qt Widgets program can spend on a ticking readout: a window that copies two
// ready-made digit images every 66 ms from a timer on the main thread — no formatting, no
// refresh thread, no laps, no caption. bench/exact/lighter.py --floor measures it beside the
// program, so the program's running cost can be read against what Qt's own painting path
// costs on the same machine that day.
//
// The digit cells follow the window's height (0.31 of it, 0.59 as wide as high), about the
// readout's digits in a 1920 x 1080 window; the window starts at the program's default size.
#include <QApplication>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class TFloorDigits final : public QWidget {
public:
    TFloorDigits() { setAttribute(Qt::WA_OpaquePaintEvent); }

    void Tick()
    {
        ++count_;
        // The hundredths change every frame, the tenths every other one or so, as on a readout.
        update(Cell(1));
        if (count_ % 3 != 1)
            update(Cell(0));
    }

protected:
    void resizeEvent(QResizeEvent*) override { digits_.clear(); }

    void paintEvent(QPaintEvent*) override
    {
        if (digits_.isEmpty())
            RenderDigits();
        QPainter p(this);
        p.fillRect(rect().adjusted(Cell(1).right() + 1, 0, 0, 0), Qt::white);
        p.drawImage(Cell(0).topLeft(), digits_[(count_ * 2 / 3) % 10]);
        p.drawImage(Cell(1).topLeft(), digits_[count_ % 10]);
    }

private:
    QSize CellSize() const
    {
        const int h = qMax(8, height() * 31 / 100);
        return {h * 59 / 100, h};
    }
    QRect Cell(int index) const { return {QPoint(index * CellSize().width(), 0), CellSize()}; }

    void RenderDigits()
    {
        QFont f = font();
        f.setPixelSize(CellSize().height() * 9 / 10);
        for (int i = 0; i < 10; ++i) {
            QImage image(CellSize(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            p.setFont(f);
            p.drawText(image.rect(), Qt::AlignCenter, QString::number(i));
            digits_.append(image);
        }
    }

    QList<QImage> digits_;
    int count_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TFloorDigits window;
    window.setWindowTitle(QStringLiteral("Qt floor"));
    window.resize(704, 521);
    QTimer frames;
    frames.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frames, &QTimer::timeout, &window, &TFloorDigits::Tick);
    frames.start(66);
    window.show();
    return QApplication::exec();
}
