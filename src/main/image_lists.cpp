#include "main/image_lists.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>

namespace {
// Stroke colours: the light-theme drawings are dark, the night ones (named as such by their
// index) light; start and stop keep their meaning in colour.
constexpr const char* Ink = "#3c4043";
constexpr const char* NightInk = "#e8eaed";
constexpr const char* Green = "#2e7d32";
constexpr const char* Red = "#c62828";

struct TDrawing {
    const char* file;
    const char* color;
};

// Indices as the actions use them; unused slots still hold a sensible picture.
const TDrawing MainDrawings[MainImageCount] = {
    {"flag", Ink},          // 0 lap
    {"clock", Ink},         // 1
    {"trash", Ink},         // 2 delete
    {"x", Ink},             // 3
    {"device-floppy", Ink}, // 4 save
    {"printer", Ink},       // 5 print
    {"refresh", Ink},       // 6 reset
    {"clipboard", Ink},     // 7
    {"settings", Ink},      // 8
    {"help", Ink},          // 9 help
    {"copy", Ink},          // 10 copy
    {"home", Ink},          // 11 home page
    {"logout", Ink},        // 12 exit
    {"info-circle", Ink},   // 13
    {"player-play", Green}, // 14 start
    {"player-stop", Red},   // 15 stop
    {"heart", Red},         // 16 donate
    {"bell", Ink},          // 17 sibling product
    {"maximize", Ink},      // 18 full screen (light)
    {"folder-open", Ink},   // 19 load
    {"world", Ink},         // 20 online stopwatch
    {"language", Ink},      // 21
    {"alarm", Ink},         // 22
    {"stopwatch", Ink},     // 23
    {"calendar", Ink},      // 24
    {"x", Red},             // 25 the delete button inside a laps row
    {"minimize", Ink},      // 26 exit full screen (light)
    {"moon", Ink},          // 27 night mode
    {"maximize", NightInk}, // 28 full screen (night)
    {"minimize", NightInk}, // 29 exit full screen (night)
    {"star", Ink},          // 30 rate
    {"square-plus", Ink},   // 31 another copy
};

const TDrawing PlayDrawings[PlayImageCount] = {
    {"player-play-filled", Green}, // 0 start
    {"player-pause", Ink},         // 1
    {"player-stop-filled", Red},   // 2 stop
    {"refresh", Ink},              // 3 reset
    {"flag", Ink},                 // 4 lap
    {"arrow-back-up", Ink},        // 5
    {"x", Ink},                    // 6
    {"maximize", Ink},             // 7 full screen (light)
    {"minimize", Ink},             // 8 exit full screen (light)
    {"arrow-back-up", NightInk},   // 9
    {"maximize", NightInk},        // 10 full screen (night)
    {"minimize", NightInk},        // 11 exit full screen (night)
};

QByteArray SvgSource(TDrawing d, bool night)
{
    if (night && d.color == Ink)
        d.color = NightInk;
    static QHash<QString, QByteArray> cache;
    const QString key = QLatin1String(d.file) + QLatin1Char('|') + QLatin1String(d.color);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    QFile f(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(d.file)));
    QByteArray svg = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    svg.replace("currentColor", d.color);
    return *cache.insert(key, svg);
}

QPixmap Render(const QByteArray& svg, QSize pixels, QIcon::Mode mode)
{
    QPixmap pm(pixels);
    pm.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    QPainter p(&pm);
    if (mode == QIcon::Disabled)
        p.setOpacity(0.35);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return pm;
}

class TSvgIconEngine final : public QIconEngine {
public:
    explicit TSvgIconEngine(QByteArray svg) : svg_(std::move(svg)) {}
    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = Render(svg_, (QSizeF(rect.size()) * dpr).toSize(), mode);
        pm.setDevicePixelRatio(dpr);
        p->drawPixmap(rect.topLeft(), pm);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        return Render(svg_, size, mode);
    }
    QIconEngine* clone() const override { return new TSvgIconEngine(svg_); }

private:
    QByteArray svg_;
};

const TDrawing& DrawingOf(TImageList::Kind kind, int index)
{
    if (kind == TImageList::Kind::Play)
        return PlayDrawings[qBound(0, index, PlayImageCount - 1)];
    return MainDrawings[qBound(0, index, MainImageCount - 1)];
}
} // namespace

int TImageList::Count() const
{
    return kind_ == Kind::Play ? PlayImageCount : MainImageCount;
}

QIcon TImageList::Icon(int index, bool night) const
{
    if (index < 0 || index >= Count())
        return {};
    return QIcon(new TSvgIconEngine(SvgSource(DrawingOf(kind_, index), night)));
}

QPixmap TImageList::Pixmap(int index, qreal devicePixelRatio, bool night) const
{
    if (index < 0 || index >= Count())
        return {};
    QPixmap pm = Render(SvgSource(DrawingOf(kind_, index), night),
                        (QSizeF(size_, size_) * devicePixelRatio).toSize(), QIcon::Normal);
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

#define IMAGE_LIST(name, kind, size)                                                                         \
    const TImageList& name()                                                                                 \
    {                                                                                                        \
        static const TImageList list(TImageList::Kind::kind, size);                                          \
        return list;                                                                                         \
    }
IMAGE_LIST(ilMain16, Main, 16)
IMAGE_LIST(ilMain24, Main, 24)
IMAGE_LIST(ilMain32, Main, 32)
IMAGE_LIST(ilPlay10, Play, 10)
IMAGE_LIST(ilPlay16, Play, 16)
IMAGE_LIST(ilPlay24, Play, 24)
IMAGE_LIST(ilPlay32, Play, 32)
#undef IMAGE_LIST

int MainImageSizeForDpi(double f)
{
    return f <= 1.0 ? 16 : f <= 1.5 ? 24 : 32;
}

const TImageList& MainImagesForDpi(double f)
{
    switch (MainImageSizeForDpi(f)) {
    case 16:
        return ilMain16();
    case 24:
        return ilMain24();
    default:
        return ilMain32();
    }
}

QIcon AppIcon()
{
    // Drawn by our own engine: an icon from a file name makes Qt load its SVG icon plugin and
    // every image format plugin to read it, a third of a megabyte.
    QFile f(QStringLiteral(":/icons/tickwell.svg"));
    return QIcon(new TSvgIconEngine(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray()));
}
