#pragma once

#include <QImage>
#include <QVariant>
#include <QWidget>

// A row of seven-segment digits: every position shows an unlit 8 in the base colour,
// and the characters of the value are lit over them, right-aligned.
// Properties follow the names of the board's design: getter X(), setter setX().
class M_Degit : public QWidget
{
    Q_OBJECT

public:
    explicit M_Degit(QWidget *parent = nullptr);

    // Runs the cell-format dialog; stores what it hands back and returns its result.
    int ShowSetDlg();

    quint32 BaseForeColor() const { return m_baseForeColor; }
    void setBaseForeColor(quint32 colour);
    quint32 DegitForeColor() const { return m_degitForeColor; }
    void setDegitForeColor(quint32 colour);
    qint16 FillZero() const { return m_fillZero; }
    void setFillZero(qint16 value);
    qint16 ZeroMode() const { return m_zeroMode; }
    void setZeroMode(qint16 value);
    qint16 Shift() const { return m_shift; }
    void setShift(qint16 value);
    qint16 Keta() const { return m_keta; }
    void setKeta(qint16 value);
    qint16 DegitSize() const { return m_degitSize; }
    void setDegitSize(qint16 value);
    qint16 DegitStyle() const { return m_degitStyle; }
    void setDegitStyle(qint16 value);
    // The value exactly as it was set: a number stays a number, a text stays a text.
    QVariant Value() const { return m_value; }
    void setValue(const QVariant &value);

    // Blanks the digits, or lights every segment when `lampTest` is true.
    void ResetDegit(bool lampTest);

    bool UserSet() const { return m_userSet; }
    void setUserSet(bool value) { m_userSet = value; }
    WId hwnd() const { return winId(); }
    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 colour);

    // What the digits show now (for tests and screenshots).
    const QImage &surface() const { return m_surface; }

Q_SIGNALS:
    void DblClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void DrawDegit();

    quint32 m_baseForeColor = 0x969696;
    quint32 m_degitForeColor = 0x72D2F8;
    qint16 m_fillZero = 0;
    qint16 m_zeroMode = 0;
    qint16 m_shift = 0;
    qint16 m_keta = 4;
    qint16 m_degitSize = 0;
    qint16 m_degitStyle = 0;
    QVariant m_value = QVariant(0);
    bool m_userSet = true;
    quint32 m_backColor = 0x808080;
    QImage m_surface;
};
