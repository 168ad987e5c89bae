/*
 * Renders the board through a scaled painter for glow, otherwise at its own size with the pixels
 * enlarged last; both give the same picture size.
 */
#include "board/BoardPicture.h"

#include "board/Form1.h"

#include <QPainter>

QImage boardPicture(Form1 &board, int scale, const QImage &below)
{
    scale = qMax(1, scale);
    // At scale 1, or 4 and up, even a glowing board takes the plain path.
    const bool glow = board.ledDrawing() == LedDrawing::Glow && (scale == 2 || scale == 3);
    QImage picture(QSize(board.width(), board.height() + below.height()) * (glow ? scale : 1),
                   QImage::Format_RGB32);
    picture.fill(Qt::black);
    if (glow) {
        QPainter p(&picture);
        p.scale(scale, scale);
        board.render(&p);
        // The painter still scales, so this offset stays in unscaled board pixels.
        if (!below.isNull())
            p.drawImage(0, board.height(), below);
        return picture;
    }
    board.render(&picture);
    if (!below.isNull())
        QPainter(&picture).drawImage(0, board.height(), below);
    if (scale <= 1)
        return picture;
    return picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
