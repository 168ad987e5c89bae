#pragma once

#include <QImage>

#include <array>

// The ticket-number colours of the three backlight states (0x00BBGGRR): white when the
// backlight is off, light green for ON1, light orange for ON2. The options take them as
// their defaults, and the built-in pictures light their print in them.
inline constexpr std::array<quint32, 3> kBacklightTints{0xFFFFFF, 0xC0FFC0, 0x80C0FF};

// The board's own panel picture (691 x 317) for backlight state `backlight` (0 OFF, 1 ON1,
// 2 ON2): black ground, the framed 6 x 10 cells with a band for the ticket number and dim
// segment digits, the captions of the left margin around the stop-name strip, and the
// children's-fare note along the bottom. With the backlight off the print is white on
// black; lit, the print glows in the state's tint as a backlit film does, and the cells
// stay as they are.
QImage builtInPanelPicture(int backlight = 0);
