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
// and wrapped to at most three lines.
QImage titleCard(const RideCaption &caption, QSize size, QColor colour);

// The band under the board: route and destination on the left, the stop's position
// (「3 / 39」) and the ride's clock on the right.
QImage rideBand(const RideCaption &caption, int width, int stop, const QString &clock, QColor colour);
