#pragma once

#include <QImage>

#include <array>

struct BoardModel;

// The ticket-number colours of the three backlight states (0x00BBGGRR): white when the
// backlight is off, light green for ON1, light orange for ON2. The options take them as
// their defaults, and the built-in pictures light their print in them.
inline constexpr std::array<quint32, 3> kBacklightTints{0xFFFFFF, 0xC0FFC0, 0x80C0FF};

// The panel picture of a board model (691 x 317 for the standard board) for backlight state
// `backlight` (0 OFF, 1 ON1, 2 ON2): black ground, the framed cells of one page with a band
// for the ticket number and dim segment digits, the captions of the left margin around the
// stop-name strip, the children's-fare note along the bottom and, on a paged board, the
// caption of its page range. With the backlight off the print is white on
// black; lit, the print glows in the state's tint as a backlit film does, and the cells
// stay as they are.
// At a `scale` above 1 (any, up to LedLook::kMostGlowScale), the same panel for the glow look
// of the enlarged board: drawn at that size (the print sharp, the dim digits smoothed) and
// the strip's window black.
QImage builtInPanelPicture(const BoardModel &model, int backlight = 0, qreal scale = 1);
