#include "controls/M_Degit.h"

#include "platform/ResourceLibrary.h"

#include <QPainter>

// Minimal stand-in until the digit drawing lands: keeps every property and draws the
// value as plain text.

M_Degit::M_Degit(QWidget *parent) : QWidget(parent)
{
    resize(13 * m_keta, 20);
    DrawDegit();
}

int M_Degit::ShowSetDlg()
{
    const int result = Call_dlg100(this, m_keta, m_zeroMode, m_shift, m_fillZero);
    DrawDegit();
    return result;
}

void M_Degit::setBaseForeColor(quint32 colour) { m_baseForeColor = colour; DrawDegit(); }
void M_Degit::setDegitForeColor(quint32 colour) { m_degitForeColor = colour; DrawDegit(); }
void M_Degit::setFillZero(qint16 value) { m_fillZero = qMin(value, m_keta); }
void M_Degit::setZeroMode(qint16 value) { m_zeroMode = value >= 4 ? 0 : value; }
void M_Degit::setShift(qint16 value) { m_shift = qMax<qint16>(qMin<qint16>(value, m_keta - 1), 0); }
void M_Degit::setKeta(qint16 value) { m_keta = (value < 1 || value > 15) ? 4 : value; DrawDegit(); }
void M_Degit::setDegitSize(qint16 value) { m_degitSize = (value >= 1 && value <= 3) ? value : 0; DrawDegit(); }
void M_Degit::setDegitStyle(qint16 value) { m_degitStyle = value; DrawDegit(); }
void M_Degit::setValue(const QVariant &value) { m_value = value; DrawDegit(); }
void M_Degit::setBackColor(quint32 colour) { m_backColor = colour; DrawDegit(); }

void M_Degit::ResetDegit(bool lampTest)
{
    setValue(lampTest ? QString(m_keta, u'8') : QString());
}

void M_Degit::DrawDegit()
{
    m_surface = QImage(size(), QImage::Format_RGB32);
    m_surface.fill(Qt::black);
    QPainter p(&m_surface);
    p.setPen(Qt::yellow);
    p.drawText(m_surface.rect(), Qt::AlignRight | Qt::AlignVCenter, m_value.toString());
    update();
}

void M_Degit::paintEvent(QPaintEvent *)
{
    QPainter(this).drawImage(0, 0, m_surface);
}

void M_Degit::mouseDoubleClickEvent(QMouseEvent *)
{
    Q_EMIT DblClick();
}
