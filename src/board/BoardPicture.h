#pragma once

#include <QImage>

class Form1;

// The board as it is shown, drawn offscreen with all its controls into a 32-bit picture
// and enlarged `scale` times: without smoothing, so that every dot stays sharp, or, when the
// board's lights are in the glow look (Form1::ledDrawing), drawn at the larger size with its
// lights as LEDs. Pictures, snapshots and recordings all take the board through here. A
// picture `below` (as wide as the board, or narrower) is put under the board and enlarged
// with it, without smoothing.
QImage boardPicture(Form1 &board, int scale = 1, const QImage &below = QImage());
