#include "board/ScreenPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <limits>

namespace ScreenPlace {

namespace {

// Pixels between two rectangles (0 when they touch or overlap), as the squared distance.
qint64 gap(const QRect &a, const QRect &b)
{
    const qint64 dx = qMax(0, qMax(a.left() - b.right(), b.left() - a.right()));
    const qint64 dy = qMax(0, qMax(a.top() - b.bottom(), b.top() - a.bottom()));
    return dx * dx + dy * dy;
}

// The start of a span of `length` moved inside [first, first + room) the shortest way;
// a span longer than the room keeps its start at `first`.
int inside(int start, int length, int first, int room)
{
    if (length >= room)
        return first;
    return qBound(first, start, first + room - length);
}

} // namespace

QPoint keptOnScreen(const QRect &frame, const QList<QRect> &areas)
{
    if (areas.isEmpty())
        return frame.topLeft();
    for (const QRect &area : areas) {
        const QRect seen = frame.intersected(area);
        if (seen.width() >= kMinVisible && seen.height() >= kMinVisible)
            return frame.topLeft();
    }
    const QRect *nearest = &areas.first();
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QRect &area : areas) {
        if (const qint64 d = gap(frame, area); d < best) {
            best = d;
            nearest = &area;
        }
    }
    return {inside(frame.left(), frame.width(), nearest->left(), nearest->width()),
            inside(frame.top(), frame.height(), nearest->top(), nearest->height())};
}

QList<QRect> availableAreas()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

QRect areaOf(const QRect &frame)
{
    QRect best;
    qint64 bestSeen = 0;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect seen = frame.intersected(screen->availableGeometry());
        const qint64 size = qint64(seen.width()) * seen.height();
        if (!seen.isEmpty() && size > bestSeen) {
            bestSeen = size;
            best = screen->availableGeometry();
        }
    }
    if (best.isNull())
        if (const QScreen *primary = QGuiApplication::primaryScreen())
            best = primary->availableGeometry();
    return best;
}

void placeInside(QWidget *window, const QPoint &inside)
{
    // The frame's margins as far as they are known (none before the window manager framed
    // the window): only what lies on the screen is judged, so an estimate is enough.
    const QRect frame = window->frameGeometry();
    const QPoint margin = window->geometry().topLeft() - frame.topLeft();
    const QRect placed(inside - margin, frame.size());
    const QPoint kept = keptOnScreen(placed, availableAreas()) + margin;
    window->setGeometry(QRect(kept, window->size()));
}

} // namespace ScreenPlace
