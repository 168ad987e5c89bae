#pragma once

#include "controls/DotFont.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

// How a stop name becomes cells on the strip, apart from any drawing: the name is cut into
// cells by its characters, the cells are placed in one column, and every character of a cell
// gets its glyph treatment and face. All functions here are pure.
namespace ChimeiLayout {

// Height of the visible window onto the strip, and of one cell (16 dots, 2 pixels apart).
constexpr int kViewportHeight = 192;
constexpr int kCellPitch = 32;
// Names of more cells than this show their first kMaxCells cells only: a strip of 1024 cells
// is already 32768 pixels tall, a nine-minute pass at the board's speed. A longer "name" can
// only come from a damaged or hostile data file.
constexpr int kMaxCells = 1024;

// Where the cells of a name sit on the strip.
struct CellLayout
{
    int firstOffset = 0;   // top of cell 1
    int pitch = 0;         // distance from one cell's top to the next
    int stripHeight = kViewportHeight;
    bool scrolls = false;  // taller than the viewport: the name moves

    bool operator==(const CellLayout &) const = default;
};

// The layout for `cells` cells; `mode` chooses the spacing of two-cell names.
CellLayout cellLayout(int cells, qint16 mode);

// Top of the 1-based cell `i`.
inline int cellTop(const CellLayout &layout, int i)
{
    return layout.firstOffset + (i - 1) * layout.pitch;
}

// The texts of the cells of `name`, top to bottom: a full-width character is a cell; two
// half-width characters in a row share one; a half-width character without a half-width
// neighbour after it has a cell of its own, and so has one whose neighbour would leave
// the next cell beginning with a sound mark (ﾞ, ﾟ): a kana and its mark share a cell. A
// character without a CP932 form counts as full-width (it is drawn from the outline face).
// At most kMaxCells cells.
QStringList cellTexts(const QString &name);

// A name cut for the strip.
struct ChimeiPlan
{
    int cells = 0;      // the count the layout uses
    CellLayout layout;
    QStringList texts;  // the text of cell 1, 2, ...
};

ChimeiPlan planChimei(const QString &name, qint16 mode);

// What DrawDot16 does with one character: the text it really draws, where in the
// character's box it draws it, and whether the glyph is turned a quarter turn clockwise in
// its box (horizontal forms become their vertical-writing forms).
struct GlyphRule
{
    QString text;
    int dx = 0;
    int dy = 0;
    bool turned = false;

    bool operator==(const GlyphRule &) const = default;
};

GlyphRule glyphRule(const QString &character, qint16 fontMode);

// One character of a cell as drawn on the 16 x 16 glyph canvas: its rule, and the columns of
// the canvas it owns (16 for a full-width character, 8 for a half-width one; a half-width
// character alone in its cell owns the middle 8 columns, so it is drawn centred).
struct GlyphPiece
{
    GlyphRule rule;
    int boxLeft = 0;
    int boxWidth = 16;

    bool operator==(const GlyphPiece &) const = default;
};

// The pieces of the cell text `cell`, left to right.
QList<GlyphPiece> cellPieces(const QString &cell, qint16 fontMode);

// Where the canvas pixel (column a, row b) of a turned piece goes: a quarter turn clockwise
// about the centre of the piece's box, all 16 rows high.
QPoint turnedPixel(const GlyphPiece &piece, int a, int b);

// The CP932 code of the first character of `cell` read as a signed 16-bit number: 0-255 for a
// single-byte character, negative for a double-byte one; 0 for an empty text.
qint16 firstCharCode(const QString &cell);

// The face `fontMode` chooses for `cell`.
DotFace faceFor(qint16 fontMode, const QString &cell);

} // namespace ChimeiLayout
