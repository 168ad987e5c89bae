#pragma once

#include <QString>

class QImage;
class QPainter;
class QPoint;
class QRect;

// How the board's lights are drawn when the board is enlarged. Pixels: every pixel of the
// board at its own size becomes a square (exact, and blocky). Glow: drawn at the larger size
// as lit LEDs are seen, the strip's dots round (unlit ones dark), the segments with soft
// edges and a faint halo of their colour, the printed panel sharp. At the board's own size
// both look the same.
enum class LedDrawing { Pixels, Glow };

namespace LedLook {

// The side settings' words for the two drawings ("pixels", "glow"); anything else reads as
// Pixels.
QString key(LedDrawing drawing);
LedDrawing fromKey(const QString &key);

// The scale the glow look draws at with `p`: the painter's scale onto its device when
// `drawing` is Glow and the painter enlarges 2 or 3 times, otherwise 1 (draw as always).
int glowScale(const QPainter &p, LedDrawing drawing);

// Draws the part `source` of a picture of the board's own pixels at `at` of the painter.
// `image` is that picture made `scale` times larger (at 1, the picture itself): on the
// device each of its pixels lands on one pixel.
void drawEnlarged(QPainter &p, QPoint at, const QImage &image, const QRect &source, int scale);

} // namespace LedLook
