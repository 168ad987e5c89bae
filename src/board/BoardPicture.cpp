#include "board/BoardPicture.h"

#include <QWidget>

QImage boardPicture(QWidget &board, int scale)
{
    QImage picture(board.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    board.render(&picture);
    if (scale <= 1)
        return picture;
    return picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
