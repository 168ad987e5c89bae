#pragma once

#include <QString>
#include <QWidget>

// The vertical stop-name strip: text drawn as 16 x 16-dot characters, long names scrolled.
// Properties follow the names of the board's design: getter X(), setter setX().
class ChimeiCtl_B : public QWidget
{
    Q_OBJECT

public:
    explicit ChimeiCtl_B(QWidget *parent = nullptr);

    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 colour);
    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 colour) { m_foreColor = colour; }
    void Refresh() { update(); }
    qint16 Speed() const { return m_speed; }
    void setSpeed(qint16 value) { m_speed = value; }
    qint32 ScrollStartWait() const { return m_scrollStartWait; }
    void setScrollStartWait(qint32 value) { m_scrollStartWait = value; }
    void DrawDot16(int x, int y, quint32 colour);
    // Shows `text` on the strip (scrolling it when it is long); an empty text clears it.
    void SetChimei(const QString &text);
    qint16 Mode() const { return m_mode; }
    void setMode(qint16 value) { m_mode = value; }
    qint16 Appearance() const { return m_appearance; }
    void setAppearance(qint16 value) { m_appearance = value; }
    qint16 FontMode() const { return m_fontMode; }
    void setFontMode(qint16 value) { m_fontMode = value; }
    bool FontBold() const { return m_fontBold; }
    void setFontBold(bool value) { m_fontBold = value; }

    // The name last set (for tests).
    const QString &chimei() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    quint32 m_backColor = 0x404040;
    quint32 m_foreColor = 0x0080C0FF;
    qint16 m_speed = 5;
    qint32 m_scrollStartWait = 1500;
    qint16 m_mode = 2;
    qint16 m_appearance = 1;
    qint16 m_fontMode = 0;
    bool m_fontBold = false;
    QString m_text;
};
