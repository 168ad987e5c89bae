#pragma once

#include <QImage>

// The board's own panel picture (691 x 317): black ground, the framed 6 x 10 cells with a
// band for the ticket number and dim segment digits, the captions of the left margin
// around the stop-name strip, and the children's-fare note along the bottom.
QImage builtInPanelPicture();
