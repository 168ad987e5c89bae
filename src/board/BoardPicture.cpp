/*
 * Renders a widget into an image, optionally extended downwards, then enlarged.
 */
#include "board/BoardPicture.h"

#include <QPainter>
#include <QWidget>

QImage boardPicture(QWidget &board, int scale, const QImage &below)
{
    QImage picture(board.width(), board.height() + below.height(), QImage::Format_RGB32);
    // A new QImage is uninitialised; the black also shows beside a narrower `below`.
    picture.fill(Qt::black);
    board.render(&picture);
    if (!below.isNull())
        QPainter(&picture).drawImage(0, board.height(), below);
    if (scale <= 1)
        return picture;
    return picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
