#include "controls/SegmentFace.h"

#include "controls/LedDrawing.h"
#include "platform_gui/Colour.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace SegmentFace {

namespace {

// ---- What each character lights -------------------------------------------------------

// Seven-segment faces: a top, b top right, c bottom right, d bottom, e bottom left,
// f top left, g middle, and the point.
enum : quint32 { a = 1, b = 2, c = 4, d = 8, e = 16, f = 32, g = 64, dp = 128 };

// Fourteen-segment face: the seven outer ones (the middle split in g1 and g2), the centre
// bars i (upper) and l (lower), the diagonals h, j (upper left, right) and k, m (lower
// left, right), and the point.
enum : quint32 {
    A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G1 = 64, G2 = 128,
    H = 256, I = 512, J = 1024, K = 2048, L = 4096, M = 8192, DP = 16384
};

struct Lights
{
    char16_t character;
    quint32 segments;
};

// Letters have one form each, upper and lower case alike, except where a seven-segment
// display has two (C c, H h, O o, U u).
constexpr Lights kSeven[] = {
    {u'0', a | b | c | d | e | f}, {u'1', b | c}, {u'2', a | b | d | e | g},
    {u'3', a | b | c | d | g}, {u'4', b | c | f | g}, {u'5', a | c | d | f | g},
    {u'6', a | c | d | e | f | g}, {u'7', a | b | c}, {u'8', a | b | c | d | e | f | g},
    {u'9', a | b | c | d | f | g}, {u'-', g}, {u'_', d}, {u'=', d | g}, {u'.', dp},
    {u'A', a | b | c | e | f | g}, {u'B', c | d | e | f | g}, {u'C', a | d | e | f},
    {u'c', d | e | g}, {u'D', b | c | d | e | g}, {u'E', a | d | e | f | g},
    {u'F', a | e | f | g}, {u'G', a | c | d | e | f}, {u'H', b | c | e | f | g},
    {u'h', c | e | f | g}, {u'I', e | f}, {u'J', b | c | d | e}, {u'K', a | c | e | f | g},
    {u'L', d | e | f}, {u'M', a | c | e | g}, {u'N', c | e | g}, {u'O', a | b | c | d | e | f},
    {u'o', c | d | e | g}, {u'P', a | b | e | f | g}, {u'Q', a | b | c | f | g},
    {u'R', e | g}, {u'S', a | c | d | f | g}, {u'T', d | e | f | g},
    {u'U', b | c | d | e | f}, {u'u', c | d | e}, {u'V', b | d | f}, {u'W', b | d | f | g},
    {u'X', b | c | e | f | g}, {u'Y', b | c | d | f | g}, {u'Z', a | b | d | e | g},
};

constexpr Lights kFourteen[] = {
    {u'0', A | B | C | D | E | F}, {u'1', B | C}, {u'2', A | B | D | E | G1 | G2},
    {u'3', A | B | C | D | G2}, {u'4', B | C | F | G1 | G2}, {u'5', A | C | D | F | G1 | G2},
    {u'6', A | C | D | E | F | G1 | G2}, {u'7', A | B | C}, {u'8', A | B | C | D | E | F | G1 | G2},
    {u'9', A | B | C | D | F | G1 | G2}, {u'-', G1 | G2}, {u'_', D}, {u'=', D | G1 | G2},
    {u'+', G1 | G2 | I | L}, {u'*', G1 | G2 | H | I | J | K | L | M}, {u'/', J | K},
    {u'\\', H | M}, {u'.', DP},
    {u'A', A | B | C | E | F | G1 | G2}, {u'B', A | B | C | D | G2 | I | L},
    {u'C', A | D | E | F}, {u'D', A | B | C | D | I | L}, {u'E', A | D | E | F | G1},
    {u'F', A | E | F | G1}, {u'G', A | C | D | E | F | G2}, {u'H', B | C | E | F | G1 | G2},
    {u'I', A | D | I | L}, {u'J', B | C | D | E}, {u'K', E | F | G1 | J | M},
    {u'L', D | E | F}, {u'M', B | C | E | F | H | J}, {u'N', B | C | E | F | H | M},
    {u'O', A | B | C | D | E | F}, {u'P', A | B | E | F | G1 | G2},
    {u'Q', A | B | C | D | E | F | M}, {u'R', A | B | E | F | G1 | G2 | M},
    {u'S', A | C | D | F | G1 | G2}, {u'T', A | I | L}, {u'U', B | C | D | E | F},
    {u'V', E | F | J | K}, {u'W', B | C | E | F | K | M}, {u'X', H | J | K | M},
    {u'Y', H | J | L}, {u'Z', A | D | J | K},
};

enum class Face { Pointed, Long, Fourteen };

Face faceOf(int style)
{
    return style == 1 ? Face::Long : style == 2 ? Face::Fourteen : Face::Pointed;
}

quint32 lookUp(const Lights *table, size_t count, QChar ch)
{
    for (size_t i = 0; i < count; ++i) {
        if (table[i].character == ch.unicode())
            return table[i].segments;
    }
    return 0;
}

// ---- The shapes ------------------------------------------------------------------------

constexpr std::array<QSize, 4> kPositions{{{13, 20}, {17, 26}, {19, 29}, {11, 15}}};

int sizeIndex(int degitSize)
{
    return degitSize >= 1 && degitSize <= 3 ? degitSize : 0;
}

// Where the 8 sits in a position, in whole pixels (first and last column and row, both
// included): one free column at either side keeps neighbouring digits apart; the height
// is used to its last pixel but one, and the middle bar splits what is left in two equal
// halves.
struct Frame
{
    int left, right, top, bottom;
    int stroke;
    int middle; // first row of the middle bar
    int centre; // column of the fourteen-segment face's centre bars
};

Frame frameOf(QSize position)
{
    Frame fr{};
    fr.stroke = position.height() >= 24 ? 3 : 2;
    fr.left = 1;
    fr.right = position.width() - 2;
    fr.top = 1;
    // Both halves get the same height: the bottom row is used when that needs it.
    const bool even = (position.height() - 2 - 3 * fr.stroke) % 2 == 0;
    fr.bottom = even ? position.height() - 2 : position.height() - 1;
    const int half = (fr.bottom - fr.top + 1 - 3 * fr.stroke) / 2;
    fr.middle = fr.top + fr.stroke + half;
    fr.centre = position.width() / 2;
    return fr;
}

// How one end of a bar is cut. A bar is `stroke` pixels thick across its length.
enum class Ends {
    Square,      // straight across
    LongFirst,   // the bar's top (horizontal) or left (vertical) edge reaches furthest,
    LongSecond,  // or its bottom or right edge: a 45 degree bevel from there
    Pointed,     // bevelled from both edges to a tip on the middle line
};

// The polygon of a bar over the pixels `box` (columns and rows both inclusive), with its
// two ends cut as `start` (left or top end) and `finish`. Every bevel crosses each pixel
// row (or column) at a whole-pixel coordinate, half a pixel from the centres, so filling
// without smoothing gives clean one-pixel steps and never has to decide about a centre
// lying on an edge.
QPolygonF bar(Qt::Orientation orientation, const QRect &box, Ends start, Ends finish)
{
    // Built as a horizontal bar: `x0`-`x1` along it, `y0`-`y1` across it (pixel edges).
    const bool across = orientation == Qt::Vertical;
    const QRect r = across ? QRect(box.top(), box.left(), box.height(), box.width()) : box;
    const qreal x0 = r.left(), x1 = r.right() + 1, y0 = r.top(), y1 = r.bottom() + 1;
    const qreal t = y1 - y0, mid = (y0 + y1) / 2, half = t / 2;
    // A tip sits on the middle line; with an odd thickness that is a row's centre, which
    // the tip then reaches exactly at the bar's end.
    const qreal tip = int(t) % 2 ? 0 : 0.5;
    QPolygonF poly;
    switch (start) { // from the bottom edge up to the top edge
    case Ends::Square: poly << QPointF(x0, y1) << QPointF(x0, y0); break;
    case Ends::LongFirst: poly << QPointF(x0 - 0.5 + t, y1) << QPointF(x0 - 0.5, y0); break;
    case Ends::LongSecond: poly << QPointF(x0 - 0.5, y1) << QPointF(x0 - 0.5 + t, y0); break;
    case Ends::Pointed:
        poly << QPointF(x0 - tip + half, y1) << QPointF(x0 - tip, mid) << QPointF(x0 - tip + half, y0);
        break;
    }
    switch (finish) { // from the top edge down to the bottom edge
    case Ends::Square: poly << QPointF(x1, y0) << QPointF(x1, y1); break;
    case Ends::LongFirst: poly << QPointF(x1 + 0.5, y0) << QPointF(x1 + 0.5 - t, y1); break;
    case Ends::LongSecond: poly << QPointF(x1 + 0.5 - t, y0) << QPointF(x1 + 0.5, y1); break;
    case Ends::Pointed:
        poly << QPointF(x1 + tip - half, y0) << QPointF(x1 + tip, mid) << QPointF(x1 + tip - half, y1);
        break;
    }
    if (across) {
        for (QPointF &pt : poly)
            pt = QPointF(pt.y(), pt.x());
    }
    return poly;
}

// A thin diagonal bar from the centre of pixel `from` to the centre of pixel `to`.
QPolygonF diagonal(QPoint from, QPoint to)
{
    constexpr qreal kHalfWidth = 0.7;
    const QPointF p(from.x() + 0.5, from.y() + 0.5), q(to.x() + 0.5, to.y() + 0.5);
    return {{p.x() - kHalfWidth, p.y()}, {p.x() + kHalfWidth, p.y()},
            {q.x() + kHalfWidth, q.y()}, {q.x() - kHalfWidth, q.y()}};
}

// The seven segments and the point. Thicker strokes are pointed hexagons, which keep a
// gap at every corner by themselves. Two-pixel strokes are too thin for that (a pointed
// two-pixel bar is a plain rectangle whose corners would touch its neighbours'): there
// the long face bevels the inner edge of the top and bottom bars at both ends and of the
// side bars at their middle end, which leaves a free diagonal pixel at every joint while
// the outline stays whole; the pointed face keeps its horizontal bars a pixel short at
// either end instead.
QList<QPolygonF> sevenShapes(const Frame &fr, Face face)
{
    const int t = fr.stroke;
    const bool thin = t == 2;
    const bool bevel = thin && face != Face::Pointed;
    const int in = thin && face == Face::Pointed ? 1 : 0;
    const int l = fr.left, r = fr.right, y = fr.top, z = fr.bottom, m = fr.middle;
    auto horizontal = [&](int row, Ends ends) {
        return bar(Qt::Horizontal, QRect(QPoint(l + t + in, row), QPoint(r - t - in, row + t - 1)),
                   ends, ends);
    };
    // A side bar from row `from` to row `to`; `outer` is the edge that stays long at the
    // end `middle` (top or bottom) that meets the middle bar.
    auto side = [&](int column, int from, int to, Ends outer, bool middleAtTop) {
        const QRect box(QPoint(column, from), QPoint(column + t - 1, to));
        if (!bevel)
            return bar(Qt::Vertical, box, Ends::Pointed, Ends::Pointed);
        return middleAtTop ? bar(Qt::Vertical, box, outer, Ends::Square)
                           : bar(Qt::Vertical, box, Ends::Square, outer);
    };
    const Ends top = bevel ? Ends::LongFirst : Ends::Pointed;
    const Ends bottom = bevel ? Ends::LongSecond : Ends::Pointed;
    return {
        horizontal(y, top),                                                 // a
        side(r - t + 1, y + t, m - 1, Ends::LongSecond, false),             // b
        side(r - t + 1, m + t, z - t, Ends::LongSecond, true),              // c
        horizontal(z - t + 1, bottom),                                      // d
        side(l, m + t, z - t, Ends::LongFirst, true),                       // e
        side(l, y + t, m - 1, Ends::LongFirst, false),                      // f
        horizontal(m, bevel ? Ends::Square : Ends::Pointed),                // g
        bar(Qt::Horizontal, QRect(r - 2 * t, z - 2 * t, t, t), Ends::Square, Ends::Square), // point
    };
}

// The fourteen segments and the point: the outer bars as on the long face, the middle bar
// in two square halves either side of the centre column.
QList<QPolygonF> fourteenShapes(const Frame &fr)
{
    QList<QPolygonF> seven = sevenShapes(fr, Face::Long);
    const int t = fr.stroke;
    const int l = fr.left, r = fr.right, y = fr.top, z = fr.bottom, m = fr.middle, x = fr.centre;
    // The rows inside the upper and lower halves, a pixel clear of the bars around them.
    const int upper0 = y + t + 1, upper1 = m - 2, lower0 = m + t + 1, lower1 = z - t - 1;
    auto square = [](Qt::Orientation o, QPoint from, QPoint to) {
        return bar(o, QRect(from, to), Ends::Square, Ends::Square);
    };
    return {
        seven[0], seven[1], seven[2], seven[3], seven[4], seven[5],
        square(Qt::Horizontal, {l + t, m}, {x - 1, m + t - 1}),  // g1
        square(Qt::Horizontal, {x + 1, m}, {r - t, m + t - 1}),  // g2
        diagonal({l + t, upper0}, {x - 1, upper1}),              // h
        square(Qt::Vertical, {x, upper0}, {x, upper1}),          // i
        diagonal({r - t, upper0}, {x + 1, upper1}),              // j
        diagonal({x - 1, lower0}, {l + t, lower1}),              // k
        square(Qt::Vertical, {x, lower0}, {x, lower1}),          // l
        diagonal({x + 1, lower0}, {r - t, lower1}),              // m
        seven[7],
    };
}

// ---- Drawing and the cache -------------------------------------------------------------

// `shapes` with every edge moved `by` pixels inwards (the shapes are convex); a shape too
// thin for that becomes empty.
QList<QPolygonF> insetShapes(const QList<QPolygonF> &shapes, qreal by)
{
    QList<QPolygonF> out;
    out.reserve(shapes.size());
    for (const QPolygonF &shape : shapes) {
        QPolygonF corners;
        for (const QPointF &pt : shape) {
            if (corners.isEmpty() || QLineF(corners.last(), pt).length() > 1e-6)
                corners << pt;
        }
        if (corners.size() > 2 && QLineF(corners.first(), corners.last()).length() <= 1e-6)
            corners.removeLast();
        const qsizetype n = corners.size();
        qreal area = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const QPointF &a = corners[i], &b = corners[(i + 1) % n];
            area += a.x() * b.y() - b.x() * a.y();
        }
        QPolygonF inner;
        if (n >= 3 && std::abs(area) > 1e-9) {
            // The inward normal of the edge from corner i to corner i + 1.
            const qreal turn = area > 0 ? 1 : -1;
            auto normal = [&](qsizetype i) {
                const QPointF d = corners[(i + 1) % n] - corners[i];
                const qreal length = std::hypot(d.x(), d.y());
                return QPointF(-d.y(), d.x()) * (turn / length);
            };
            for (qsizetype i = 0; i < n; ++i) {
                // Where the two moved edges at corner i meet.
                const QPointF before = normal((i + n - 1) % n), after = normal(i);
                const qreal meet = 1 + QPointF::dotProduct(before, after);
                inner << corners[i] + (before + after) * (by / std::max(meet, 0.1));
            }
            // Too thin: the moved edges crossed and the shape turned inside out.
            qreal innerArea = 0;
            for (qsizetype i = 0; i < n; ++i) {
                const QPointF &a = inner[i], &b = inner[(i + 1) % n];
                innerArea += a.x() * b.y() - b.x() * a.y();
            }
            if (innerArea * area <= 0 || std::abs(innerArea) >= std::abs(area))
                inner.clear();
        }
        out << inner;
    }
    return out;
}

void fill(QPainter &p, const QList<QPolygonF> &shapes, quint32 segments, const QColor &colour, QPoint origin)
{
    p.setBrush(colour);
    for (qsizetype bit = 0; bit < shapes.size(); ++bit) {
        if (segments & (1u << bit))
            p.drawPolygon(shapes[bit].translated(origin));
    }
}

// The outline of the segments set in `segments`, as one path.
QPainterPath outline(const QList<QPolygonF> &shapes, quint32 segments)
{
    QPainterPath path;
    for (qsizetype bit = 0; bit < shapes.size(); ++bit) {
        if (segments & (1u << bit))
            path.addPolygon(shapes[bit]);
    }
    path.closeSubpath();
    return path;
}

struct GlyphKey
{
    Look look;
    char16_t character;
    qreal scale = 1; // above 1: the glow look at that scale, the position `phase` into it
    qreal phase = 0;
    bool operator==(const GlyphKey &) const = default;
};

size_t qHash(const GlyphKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.look.style, k.look.degitSize, k.look.back, k.look.base, k.look.lit,
                      k.character, k.scale, k.phase);
}

// A user trying colours makes new looks; past this many glyphs, or this many bytes of them
// (large scales of the glow look), the cache starts afresh.
constexpr qsizetype kMaxGlyphs = 4096;
constexpr qsizetype kMaxGlyphBytes = 64 << 20;

} // namespace

QSize positionSize(int degitSize)
{
    return kPositions[size_t(sizeIndex(degitSize))];
}

quint32 segmentsOf(int style, QChar ch)
{
    if (faceOf(style) == Face::Fourteen)
        return lookUp(kFourteen, std::size(kFourteen), ch.toUpper());
    const quint32 exact = lookUp(kSeven, std::size(kSeven), ch);
    return exact ? exact : lookUp(kSeven, std::size(kSeven), ch.toUpper());
}

quint32 unlitSegments(int style)
{
    return segmentsOf(style, u'8');
}

const QList<QPolygonF> &segmentShapes(int style, int degitSize)
{
    static const auto shapes = [] {
        std::array<std::array<QList<QPolygonF>, 4>, 3> all;
        for (size_t size = 0; size < kPositions.size(); ++size) {
            const Frame fr = frameOf(kPositions[size]);
            all[0][size] = sevenShapes(fr, Face::Pointed);
            all[1][size] = sevenShapes(fr, Face::Long);
            all[2][size] = fourteenShapes(fr);
        }
        return all;
    }();
    return shapes[size_t(faceOf(style))][size_t(sizeIndex(degitSize))];
}

void paintGlyph(QPainter &p, const Look &look, QChar ch, QPoint origin)
{
    const QList<QPolygonF> &shapes = segmentShapes(look.style, look.degitSize);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.fillRect(QRect(origin, positionSize(look.degitSize)), colourFromBgr(look.back));
    fill(p, shapes, unlitSegments(look.style), colourFromBgr(look.base), origin);
    fill(p, shapes, segmentsOf(look.style, ch), colourFromBgr(look.lit), origin);
    p.restore();
}

void paintGlowingGlyph(QPainter &p, const Look &look, QChar ch, QPoint origin)
{
    const QList<QPolygonF> &shapes = segmentShapes(look.style, look.degitSize);
    p.save();
    p.fillRect(QRect(origin, positionSize(look.degitSize)), colourFromBgr(look.back));
    p.setClipRect(QRect(origin, positionSize(look.degitSize)));
    p.translate(origin);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    fill(p, shapes, unlitSegments(look.style), colourFromBgr(look.base), QPoint());
    if (const quint32 lit = segmentsOf(look.style, ch)) {
        const QPainterPath path = outline(shapes, lit);
        QColor colour = colourFromBgr(look.lit);
        // The bloom: soft strokes of the segment's colour around it, the wider ones fainter,
        // together as bright at the edge as a dot's bloom (LedLook::kDotBloom) and gone half
        // a pixel of the board out, where the next segment begins.
        for (const auto &[width, alpha] : {std::pair{1.0, 18}, std::pair{0.75, 22}, std::pair{0.5, 26}, std::pair{0.25, 30}}) {
            colour.setAlpha(alpha);
            p.strokePath(path, QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        colour.setAlpha(255);
        p.fillPath(path, colour);
        // The brighter core: the segments drawn in again, thinner and nearer white, in three
        // steps toward a dot's core (LedLook::kDotCore).
        for (const auto &[inset, share] : {std::pair{0.3, 0.3}, std::pair{0.55, 0.6}, std::pair{0.8, 0.9}})
            fill(p, insetShapes(shapes, inset), lit, LedLook::hotter(colour, LedLook::kDotCore * share), QPoint());
    }
    p.restore();
}

namespace {

QImage cachedGlyph(const Look &look, QChar ch, qreal scale, qreal phase)
{
    static QHash<GlyphKey, QImage> cache;
    static qsizetype bytes = 0;
    // Styles and sizes that draw alike share their glyphs.
    Look same = look;
    same.style = int(faceOf(look.style));
    same.degitSize = sizeIndex(look.degitSize);
    const GlyphKey key{same, ch.unicode(), scale, phase};
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    // The pixels whose middles lie in the position.
    const QSize position = positionSize(look.degitSize);
    QImage image(int(std::ceil(phase + position.width() * scale - 0.5)),
                 int(std::ceil(position.height() * scale - 1e-9)), QImage::Format_RGB32);
    if (cache.size() >= kMaxGlyphs || bytes + image.sizeInBytes() > kMaxGlyphBytes) {
        cache.clear();
        bytes = 0;
    }
    bytes += image.sizeInBytes();
    QPainter p(&image);
    if (scale > 1) {
        p.translate(phase, 0);
        p.scale(scale, scale);
        paintGlowingGlyph(p, look, ch, QPoint(0, 0));
    } else {
        paintGlyph(p, look, ch, QPoint(0, 0));
    }
    p.end();
    return *cache.insert(key, image);
}

} // namespace

QImage glyph(const Look &look, QChar ch)
{
    return cachedGlyph(look, ch, 1, 0);
}

QImage glowingGlyph(const Look &look, QChar ch, qreal scale, qreal phase)
{
    return cachedGlyph(look, ch, std::clamp(scale, LedLook::kLeastGlowScale, LedLook::kMostGlowScale),
                       std::clamp(phase, -0.5, 0.5));
}

} // namespace SegmentFace
