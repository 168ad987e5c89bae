#pragma once

#include "controls/LedDrawing.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <utility>

// A row of seven-segment digits: every position shows an unlit 8 in the base colour,
// and the characters of the value are lit over them, right-aligned.
// Properties follow the names of the board's design: getter X(), setter setX().
// What the digits show is taken only when a drawing property or the value is set, after
// the format dialog and at creation; the control then paints that when it is next painted,
// position by position from glyph images kept per face, size and colour.
class M_Degit : public QWidget
{
    Q_OBJECT

public:
    // One size class: glyph size in points, width of one position and height, in pixels.
    struct SizeClass
    {
        qreal pointSize;
        int positionWidth;
        int height;
    };
    // The size class of a DegitSize value (anything but 1-3 is class 0).
    static const SizeClass &sizeClass(int degitSize);
    // The face name of a DegitStyle value: 1 "M_DegitB", 2 "M_DegitC", else "M_DegitA".
    static QString faceName(int degitStyle);

    // Saved properties in their order, each stored only when it differs from its default.
    using SavedState = QList<std::pair<QString, QVariant>>;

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

    // The properties that differ from their defaults, in saving order.
    SavedState writeProperties() const;
    // Assigns saved properties directly (missing ones get their defaults): no setter
    // rules, no resize, no drawing.
    void readProperties(const SavedState &state);

    // What the digits show now (for tests and screenshots), as the control paints it.
    const QImage &surface() const;
    // The same, drawn afresh from the segment shapes without the kept glyph images.
    QImage drawnFresh() const;
    // The same in the glow look, `scale` (any, above 1) times larger, made from the kept glow
    // glyphs and kept until the digits or the scale change.
    const QImage &glowSurface(qreal scale) const;
    // The glow look drawn afresh at `scale`, position by position, without the kept glyphs.
    QImage glowDrawnFresh(qreal scale) const;

    // How the digits are drawn when the board is drawn enlarged (a choice of ours).
    LedDrawing ledDrawing() const { return m_ledDrawing; }
    void setLedDrawing(LedDrawing drawing);

Q_SIGNALS:
    void DblClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // What the last drawing occasion showed: the lit characters (one per position from
    // the right), the look and the size of the surface.
    struct Shown
    {
        QString lit;
        int keta = 0;
        int style = 0, degitSize = 0;
        quint32 back = 0, base = 0, litColour = 0;
        QSize size;
    };

    void DrawDegit();
    void resizeToKeta();
    QImage compose(bool fromCache, qreal scale = 1) const;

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
    Shown m_shown;
    LedDrawing m_ledDrawing = LedDrawing::Pixels;
    mutable QImage m_surface;
    mutable QImage m_glow;
    mutable qreal m_glowScale = 0;
    mutable bool m_dirty = true;
};
