#pragma once

#include "record/RideCaption.h"

#include <QColor>
#include <QImage>
#include <QString>

// The title card that opens a ride and the band under the board, in the board's own style:
// dots of the strip's colour on black.
// Height of the band under the board, in the board's pixels.
constexpr int kBandHeight = 36;
// How long the title card is shown.
constexpr int kTitleMs = 3000;

// The title card, the size of the whole picture: the route, 行先 (from the first stop to
// the destination), the operator and the date, one line each, centred; then the credit of
// the route's data (RouteCredit::text()) when its description gives one, in smaller dots
// and wrapped to at most three lines. `dotScale` enlarges the dots and margins of a card
// drawn for a board shown that many times its size.
QImage titleCard(const RideCaption &caption, QSize size, QColor colour, int dotScale = 1);

// The band under the board, laid out once for a ride: route and destination on the left,
// the stop's position (「3 / 39」) and the ride's clock on the right, at least a character
// apart. One dot pitch serves the whole ride, the largest up to the strip's own (two board
// pixels) that fits the widest texts the ride can show (its last stop's number written in
// the widest digits, 「88:88」); the dots never touch (at the board's own size a destination
// too long even then is cut after its last whole character that fits). `scale` is the
// board's in the picture; round dots for the glow look, square ones otherwise.
class RideBand
{
public:
    RideBand(const RideCaption &caption, QSize size, qreal scale, QColor colour, bool round);

    // The band at stop `stop` with the clock reading `clock`, `size` pixels.
    QImage draw(int stop, const QString &clock) const;
    // The distance between two dots' corners and a dot's side, in the band's pixels.
    int pitch() const { return m_pitch; }
    int dot() const { return m_dot; }

private:
    QImage text(const QString &text) const;

    RideCaption m_caption;
    QSize m_size;
    qreal m_scale;
    QColor m_colour;
    int m_pitch = 2;
    int m_dot = 1;
    int m_margin = 8;
    QImage m_sprite;  // one lit dot
    QImage m_left;    // the route and destination, the same all ride
};
