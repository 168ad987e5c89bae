#pragma once

#include <QImage>

class QWidget;

// The board as it is shown, drawn offscreen with all its controls into a 32-bit picture
// and enlarged `scale` times without smoothing, so that every dot stays sharp. Pictures,
// snapshots and recordings all take the board through here. A picture `below` (as wide as
// the board, or narrower) is put under the board and enlarged with it.
QImage boardPicture(QWidget &board, int scale = 1, const QImage &below = QImage());
