#pragma once

#include <QImage>

class QWidget;

// The board as it is shown, drawn offscreen with all its controls into a 32-bit picture
// and enlarged `scale` times without smoothing, so that every dot stays sharp. Pictures,
// snapshots and recordings all take the board through here.
QImage boardPicture(QWidget &board, int scale = 1);
