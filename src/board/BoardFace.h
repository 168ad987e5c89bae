#pragma once

#include "controls/LedDrawing.h"

#include <QImage>
#include <QWidget>

#include <functional>

// The board at its own size (690 x 317): the panel picture, drawn from the top-left corner
// at its own size on black, and the cells, labels and strip as its children. The board
// window shows it as it is, or, scaled, draws it enlarged from a picture of it.
class BoardFace : public QWidget
{
public:
    // The panel picture drawn anew `scale` (any, above 1) times larger, for the glow look.
    using LargePicture = std::function<QImage(qreal scale)>;

    explicit BoardFace(QWidget *parent);

    const QImage &picture() const { return m_picture; }
    // `large` draws the same picture at a larger scale; without it, the glow look enlarges
    // the picture smoothly.
    void setPicture(const QImage &picture, LargePicture large = {});
    void setLedDrawing(LedDrawing drawing);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QImage &largePicture(qreal scale);

    QImage m_picture;
    LargePicture m_large;
    LedDrawing m_ledDrawing = LedDrawing::Pixels;
    // The picture at the scale last asked for in the glow look.
    QImage m_largePicture;
    qreal m_largeScale = 0;
};
