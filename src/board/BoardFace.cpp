/*
 * Paints the panel picture on black, either pixel for pixel or, when the drawing look calls for a
 * scale above 1, from an enlarged copy kept between paints.
 */
#include "board/BoardFace.h"

#include <QPainter>
#include <QPaintEvent>

BoardFace::BoardFace(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BoardFace::setPicture(const QImage &picture, LargePicture large)
{
    m_picture = picture;
    m_large = std::move(large);
    m_largePicture = QImage();
    // Enlarged copies are asked for only at scales above 1, so 0 matches none and the next one is
    // made from the new picture.
    m_largeScale = 0;
    update();
}

void BoardFace::setLedDrawing(LedDrawing drawing)
{
    m_ledDrawing = drawing;
    update();
}

const QImage &BoardFace::largePicture(qreal scale)
{
    // Only the latest scale is kept; a different one replaces it.
    if (m_largeScale != scale) {
        m_largeScale = scale;
        m_largePicture = m_large ? m_large(scale)
                                 : m_picture.scaled(LedLook::scaledSize(m_picture.size(), scale),
                                                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return m_largePicture;
}

void BoardFace::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Qt::black);
    const qreal scale = LedLook::lightsScale(p, m_ledDrawing);
    if (scale > 1 && !m_picture.isNull())
        LedLook::drawEnlarged(p, QPoint(), largePicture(scale), m_picture.rect(), scale);
    else
        p.drawImage(0, 0, m_picture);
}
