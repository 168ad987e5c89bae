#pragma once

#include <QColor>
#include <QPointF>
#include <QSize>
#include <QString>

#include <vector>

class QImage;
class QPainter;
class QPoint;
class QRect;

// How the board's lights are drawn when the board is enlarged. Pixels: every pixel of the
// board at its own size becomes a square (exact, and blocky). Glow: drawn anew at the larger
// size, at any scale, as lit LEDs are seen: the strip's dots round with a dark gap between
// them (unlit ones dark discs), lit dots and segments with a brighter core and a soft bloom
// that fades before the next dot, the printed panel sharp. At the board's own size both look
// the same.
enum class LedDrawing { Pixels, Glow };

namespace LedLook {

// The side settings' words for the two drawings ("pixels", "glow"); anything else reads as
// Pixels.
QString key(LedDrawing drawing);
LedDrawing fromKey(const QString &key);

// Below this scale the glow look draws the board's own pixels; above the largest it draws at
// the largest and the painter enlarges that.
constexpr qreal kLeastGlowScale = 1.5;
constexpr qreal kMostGlowScale = 16;

// The scale the board's lights (the digits, the strip) and its panel draw at with `p` in
// `drawing`: for Glow the painter's scale onto its device when it enlarges by
// kLeastGlowScale or more, evenly (its two scales within 0.5 %: a target rounded to whole
// pixels), without turning; at most kMostGlowScale. Otherwise 1: draw as always.
qreal lightsScale(const QPainter &p, LedDrawing drawing);

// The pixels of a picture of `size` board pixels drawn `scale` times larger (rounded up).
QSize scaledSize(QSize size, qreal scale);

// Draws the part `source` of a picture of the board's own pixels at `at` of the painter.
// `image` is that picture made `scale` times larger (at 1, the picture itself): on the
// device each of its pixels lands on one pixel.
void drawEnlarged(QPainter &p, QPoint at, const QImage &image, const QRect &source, qreal scale);

// A lit light's brighter core: its colour `share` (0..1) of the way to white.
QColor hotter(const QColor &lit, qreal share);

// ---- The glow look's dots
// A dot of the matrix, lit in its colour or unlit (a dark disc of its colour).
struct Dot
{
    QRgb colour = 0;
    bool lit = false;
};

// A matrix of round dots: `columns` x `rows` of them `pitch` board pixels apart, the first
// centred at `first` (board pixels), row by row in `dots`; `ground` around them.
struct DotMatrix
{
    QPointF first;
    qreal pitch = 2;
    int columns = 0, rows = 0;
    std::vector<Dot> dots;
    QColor ground;
};

// A dot's disc is kDotDiameter of the pitch across. A lit one goes kDotCore of the way to
// white at its middle (none from 80 % of its radius out), and its bloom starts at the disc's
// edge at kDotBloom of its light and is gone kDotBloomEnd of the pitch from its centre:
// before half the pitch, so that a dark gap stays between neighbours.
constexpr qreal kDotDiameter = 0.62;
constexpr qreal kDotCore = 0.45;
constexpr qreal kDotBloom = 0.3;
constexpr qreal kDotBloomEnd = 0.49;

// The matrix drawn `scale` (1 or more) times larger into a picture of scaledSize(`size`,
// scale): every pixel worked out from the dot nearest to it, the disc's edge smoothed over
// one pixel. The matrix is moved by less than half a pixel so that a dot's centre lies on
// the middle of a pixel (every dot's, when the pitch is a whole number of pixels, as at 2x):
// a dot of three pixels across at 2x, not a square of two.
QImage drawDots(const DotMatrix &matrix, QSize size, qreal scale);

} // namespace LedLook
