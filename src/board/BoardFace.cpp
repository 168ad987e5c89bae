/*
 * Paints the stored picture over black.
 */
#include "board/BoardFace.h"

#include <QPainter>
#include <QPaintEvent>

BoardFace::BoardFace(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the background, so paintEvent must fill the whole exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BoardFace::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void BoardFace::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Qt::black);
    p.drawImage(0, 0, m_picture);
}
