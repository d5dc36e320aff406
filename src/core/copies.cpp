#include "core/copies.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cstdlib>

namespace {
QString FileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}
} // namespace

bool PassesCopyTest(const TCopyWindow& w, const QString& ownProgramPath)
{
    if (w.Own)
        return true;
    return !w.HasOwner && w.ClassName == CopyClassName && w.HasToolBar && !w.ProgramPath.isEmpty() &&
           FileNameOf(w.ProgramPath) == FileNameOf(ownProgramPath);
}

bool PassesCloseTest(const TCopyWindow& w, const QString& ownProgramPath)
{
    return !w.NoActivate && !w.HasOwner && !w.Own && w.ClassName == CopyClassName &&
           !w.ProgramPath.isEmpty() && w.ProgramPath == ownProgramPath;
}

int CopyNumberFromCaption(const QString& caption)
{
    const qsizetype hash = caption.indexOf(QLatin1Char('#'));
    if (hash < 0)
        return 1;
    bool ok = false;
    const int k = caption.mid(hash + 1).toInt(&ok);
    return ok ? k : 1;
}

int ChooseCopyNumber(const QList<int>& shown, const std::function<bool(int)>& claim)
{
    const QSet<int> taken(shown.cbegin(), shown.cend());
    int lowestNotShown = 0;
    // Claims held by copies not yet answering are the only other obstacle; a few hundred of
    // those means something else is wrong, and the number need not be found at any price.
    const int bound = static_cast<int>(taken.size()) + 256;
    for (int k = 1; k <= bound; ++k) {
        if (taken.contains(k))
            continue;
        if (lowestNotShown == 0)
            lowestNotShown = k;
        if (claim(k))
            return k;
    }
    return lowestNotShown;
}

QRect GroupBox(const QList<QRect>& frames)
{
    QRect box;
    for (const QRect& r : frames)
        box = box.isNull() ? r : box.united(r);
    return box;
}

QPoint PlaceBesideGroup(const QRect& own, const QList<QRect>& frames, const QRect& workArea, int down)
{
    const QRect box = GroupBox(frames);
    // Right edges here are exclusive (left + width), as the window system counts them.
    const int boxRight = box.x() + box.width();
    const int workRight = workArea.x() + workArea.width();
    if (workRight >= boxRight - 1 + own.width())
        return {boxRight - 1, box.y()};
    const int left = box.x() - own.width() + 1;
    if (left >= workArea.x())
        return {left, box.y()};
    // Frames are a few pixels off where their windows were asked to go (window frames that a
    // window not yet shown does not know), hence the half-step tolerance.
    int steps = 0;
    if (down > 0) {
        const int half = down / 2;
        for (const QRect& f : frames) {
            const int dy = f.y() - own.y();
            if (std::abs(f.x() - own.x()) > half || dy < -half)
                continue;
            steps = std::max(steps, (dy + half) / down);
        }
    }
    return {own.x(), own.y() + (steps + 1) * down};
}

QString CopyCaption(const QString& readout, bool clear, bool readoutHasFraction, int copyNumber)
{
    QString caption = QStringLiteral("Tickwell");
    if (!clear) {
        const qsizetype dot = readoutHasFraction ? readout.lastIndexOf(QLatin1Char('.')) : -1;
        caption = (dot < 0 ? readout : readout.left(dot)) + QStringLiteral(" - ") + caption;
    }
    if (copyNumber > 1)
        caption += QStringLiteral(" #") + QString::number(copyNumber);
    return caption;
}
