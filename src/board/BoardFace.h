#pragma once

#include <QImage>
#include <QWidget>

// The board at its own size (690 x 317): the panel picture, drawn from the top-left corner
// at its own size on black, and the cells, labels and strip as its children. The board
// window shows it as it is, or, scaled, draws it enlarged from a picture of it.
class BoardFace : public QWidget
{
public:
    explicit BoardFace(QWidget *parent);

    const QImage &picture() const { return m_picture; }
    void setPicture(const QImage &picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};
