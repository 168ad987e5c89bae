#pragma once

#include "controls/DotFont.h"

#include <QString>
#include <QStringList>

// How a stop name becomes cells on the strip, apart from any drawing: the name is cut into
// 2-byte slices of its CP932 form, the slices are placed in one column, and every slice text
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

// A name cut for the strip.
struct ChimeiPlan
{
    int bytes = 0;      // length of the name's CP932 form
    int cells = 0;      // bytes div 2 (at most kMaxCells): the count the layout uses
    CellLayout layout;
    // The text of cell 1, 2, ...: two bytes each, the last one a single byte when the name has
    // an odd length. Two half-width characters share a slice; a slice that cuts a double-byte
    // character holds whatever its bytes read as.
    QStringList slices;
};

ChimeiPlan planChimei(const QString &name, qint16 mode);

// What DrawDot16 does with one cell text: the text it really draws, where in the canvas
// it draws it, and whether the glyph is turned into its vertical-writing form by swapping
// columns and rows.
struct GlyphRule
{
    QString text;
    int dx = 0;
    int dy = 0;
    bool transposed = false;

    bool operator==(const GlyphRule &) const = default;
};

GlyphRule glyphRule(const QString &cell, qint16 fontMode);

// The CP932 code of the first character of `cell` read as a signed 16-bit number: 0-255 for a
// single-byte character, negative for a double-byte one; 0 for an empty text.
qint16 firstCharCode(const QString &cell);

// The face `fontMode` chooses for `cell`.
DotFace faceFor(qint16 fontMode, const QString &cell);

} // namespace ChimeiLayout
