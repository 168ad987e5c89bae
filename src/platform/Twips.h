#pragma once

#include <QRect>

// Window and control positions are kept in twips, as the board's design gives them; on
// screen 15 twips are one pixel (96 dots per inch).
constexpr int kTwipsPerPixel = 15;

constexpr int fromTwips(int twips)
{
    return twips / kTwipsPerPixel;
}

constexpr QRect fromTwips(const QRect &r)
{
    return QRect(fromTwips(r.x()), fromTwips(r.y()), fromTwips(r.width()), fromTwips(r.height()));
}
