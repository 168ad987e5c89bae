#include "controls/ChimeiCtl_B.h"

#include "platform/Colour.h"

#include <QPainter>

// Minimal stand-in until the dot-matrix drawing lands: shows the name as plain text.

ChimeiCtl_B::ChimeiCtl_B(QWidget *parent) : QWidget(parent)
{
    resize(35, 192);
}

void ChimeiCtl_B::setBackColor(quint32 colour)
{
    m_backColor = colour;
    update();
}

void ChimeiCtl_B::DrawDot16(int, int, quint32) {}

void ChimeiCtl_B::SetChimei(const QString &text)
{
    m_text = text;
    update();
}

void ChimeiCtl_B::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), colourFromBgr(m_backColor));
    p.setPen(colourFromBgr(m_foreColor));
    QString vertical;
    for (QChar c : m_text)
        vertical += c + QStringLiteral("\n");
    p.drawText(rect(), Qt::AlignHCenter | Qt::AlignTop, vertical);
}
