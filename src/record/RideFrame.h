#pragma once

#include "controls/LedDrawing.h"
#include "record/RideOptions.h"

#include <QImage>
#include <QRect>
#include <QRegion>

class BoardDisplay;

// Where the board and the band go in the pictures of a recording or a snapshot. At the
// board's size the picture is the board enlarged `scale` times with the band under it. In
// a video frame the board is as large as fits with the band under it, both centred on
// black: at a whole scale in the pixel look, at any scale in the glow look or for a board
// drawn anew at any size (the LCD).
struct FrameLayout
{
    QSize frame;         // the whole picture
    qreal scale = 1;     // of the board and the band in it
    QRect board;         // where the board lands
    QRect band;          // where the band lands, under the board; empty without one
    // The scale the board is drawn at: `scale` in the glow look (its lights drawn at any
    // scale), else a whole one, and where that differs from `scale` (a board larger than the
    // frame) the drawing is fitted to `board` smoothly.
    qreal drawScale = 1;
    // The board draws itself into `board` at the frame's resolution (the LCD's screens).
    bool anySize = false;
};

// The pixels of each video size (none for Board and ByType).
QSize framePixels(FrameSize size);

// The layout of a board of `board` pixels with a band `bandHeight` pixels high (0: none),
// at `size` (ByType taken as Board), enlarged `scale` times at the board's size; `anySize`
// for a board drawn anew at any size (BoardDisplay::drawsAtAnySize).
FrameLayout frameLayout(QSize board, int bandHeight, FrameSize size, int scale, LedDrawing drawing,
                        bool anySize = false);

// The pictures of one ride in one layout, drawn anew only where the board changed: every
// picture draws the board at its own size (quick), and only the parts that differ from the
// picture before are drawn again at the layout's scale (a board drawn at any size: all of
// it). So a still board costs one small drawing a picture, and a scrolling name the strip's
// window.
class FramePainter
{
public:
    explicit FramePainter(const FrameLayout &layout);

    const FrameLayout &layout() const { return m_layout; }
    // The picture of the board as it is now, with `band` (drawn at the layout's scale, the
    // size of layout().band) under it when the layout has one. The picture stays valid
    // until the next call.
    const QImage &picture(BoardDisplay &board, const QImage &band = QImage());
    // A picture that covers the whole frame (the title card); the next picture draws the
    // whole board again.
    const QImage &cover(const QImage &card);
    // The part of the picture that the last call drew anew (empty: the picture is as before).
    QRect changed() const { return m_changed; }

private:
    // The parts of the board (in its pixels) that differ from the last picture of it.
    QRegion changed(const QImage &small);
    void drawBoard(BoardDisplay &board, const QImage &small, const QRegion &parts);

    const FrameLayout m_layout;
    QImage m_frame;
    QRect m_changed;
    QImage m_small;     // the board at its own size, as last drawn
    QImage m_large;     // the board at drawScale, where it is fitted smoothly
    qint64 m_bandKey = -1;
    qint64 m_coverKey = -1; // the card the frame shows, if it shows one
    bool m_whole = true; // the next picture draws everything
};
