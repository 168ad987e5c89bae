#pragma once

#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QSize>

class QPainter;

// The digit control's three faces, drawn as segment shapes rather than taken from a font:
// 1 "M_DegitB" seven segments with the outer edges long (the board's face), 2 "M_DegitC"
// fourteen segments, any other style "M_DegitA" seven pointed segments. Every shape is a
// polygon in the pixels of one digit position, filled without smoothing, so a character
// shows only the ground, unlit and lit colours, and a lit segment covers exactly its unlit
// twin in the 8 that every position shows.
namespace SegmentFace {

// The face and size a glyph is drawn in, with its three colours (0x00BBGGRR).
struct Look
{
    int style = 0;     // DegitStyle: 1 and 2 are their own faces, anything else is face 0
    int degitSize = 0; // DegitSize: 1-3, anything else is class 0
    quint32 back = 0, base = 0, lit = 0;

    bool operator==(const Look &) const = default;
};

// The position size of a size class: 13 x 20, 17 x 26, 19 x 29, 11 x 15 pixels.
QSize positionSize(int degitSize);

// The segments character `c` lights in a face, one bit per shape of segmentShapes(); 0
// for a space and for characters the face has no shape for (they light nothing).
quint32 segmentsOf(int style, QChar c);

// The segments of the unlit 8 beneath every position.
quint32 unlitSegments(int style);

// The polygons of a face's segments at a size class, in pixels of one position from its
// top-left corner (index = bit number of segmentsOf).
const QList<QPolygonF> &segmentShapes(int style, int degitSize);

// Draws one position at `origin`: the ground, the unlit 8, the segments of `c` lit.
void paintGlyph(QPainter &p, const Look &look, QChar c, QPoint origin);

// The same position as an image, made once per look and character and then kept.
QImage glyph(const Look &look, QChar c);

// One position in the glow look, drawn at the painter's scale (any): the segments smoothed,
// and the lit ones as lit LEDs with a brighter core along their middle and a soft bloom of
// their colour that fades within half a pixel of the board and stays inside the position.
void paintGlowingGlyph(QPainter &p, const Look &look, QChar c, QPoint origin);
// That position drawn `scale` times larger (LedLook::kLeastGlowScale to kMostGlowScale), as
// it is drawn with its left edge `phase` pixels (-0.5 to 0.5) right of the first column of
// its picture: the picture holds the pixels whose middles lie in the position. Kept like
// glyph().
QImage glowingGlyph(const Look &look, QChar c, qreal scale, qreal phase = 0);

} // namespace SegmentFace
