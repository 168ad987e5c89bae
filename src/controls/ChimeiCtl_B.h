#pragma once

#include "controls/LedDrawing.h"

#include <QImage>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <QPointer>

#include <memory>

class DotFont;
class HostTimer;
class QFrame;
class StripOnX;

// The vertical stop-name strip of the fare board: the name is written top to bottom in cells
// of 16 x 16 dots, dots two pixels apart; names of up to six cells stand centred, longer ones
// are drawn on a taller strip that moves up through the viewport, pass after pass.
//
// Three surfaces: Picture2 is the viewport that shows and clips Picture1, the strip image
// carrying the dots, through a window of 35 x 192 pixels (background BackColor) with the
// edge of Appearance drawn around it; Picture3 is the 16 x 16 glyph canvas a cell is drawn
// into before its black pixels become dots.
//
// Properties follow the names of the board's design: getter X(), setter setX().
class ChimeiCtl_B : public QWidget
{
    Q_OBJECT

public:
    // Scroll pace: steps of Speed/200 pixel each, at this many steps per second, so that the
    // board's Speed 5 moves a name by 50 pixels (25 dots, about one and a half characters) a
    // second. The steps due are run once per frame of kFrameMs.
    static constexpr int kScrollStepsPerSecond = 2000;
    static constexpr int kFrameMs = 16;
    // After a stall of the event loop the strip resumes where it stood instead of jumping:
    // at most this much time (or the wait between its steps, when longer) is caught up in
    // one frame.
    static constexpr int kMaxCatchUpMs = 100;

    explicit ChimeiCtl_B(QWidget *parent = nullptr);
    ~ChimeiCtl_B() override;

    // Puts the top-left of the window at `topLeft` of the parent; the edge lies around it,
    // and the control's own geometry follows the edge's width.
    void placeWindow(QPoint topLeft);
    // The window onto the strip, in the viewport's coordinates.
    QRect dotWindow() const;

    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 colour);
    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 colour) { m_foreColor = colour; }
    void Refresh();
    qint16 Speed() const { return m_speed; }
    void setSpeed(qint16 value);
    qint32 ScrollStartWait() const { return m_scrollStartWait; }
    void setScrollStartWait(qint32 value) { m_scrollStartWait = value; }
    // Lights the dots of the cell text `c` with the cell's top-left at (x, y) of the strip,
    // over what is already there.
    void DrawDot16(int x, int y, const QString &c);
    // Shows `text` on the strip; an empty text leaves it blank. A name of seven cells or more
    // starts scrolling and the call returns at once; every call ends the scroll running before.
    void SetChimei(const QString &text);
    qint16 Mode() const { return m_mode; }
    void setMode(qint16 value) { m_mode = value; }
    qint16 Appearance() const { return m_appearance; }
    void setAppearance(qint16 value);
    qint16 FontMode() const { return m_fontMode; }
    void setFontMode(qint16 value) { m_fontMode = value; }
    bool FontBold() const { return m_fontBold; }
    void setFontBold(bool value);
    // Shows the unlit dots too, dim, as a real strip does (a choice of ours, off by default
    // and not part of the saved state); takes effect at the next name, like FontMode.
    bool UnlitDots() const { return m_unlitDots; }
    void setUnlitDots(bool value);
    // How the dots are drawn when the board is drawn enlarged (a choice of ours): in the glow
    // look every dot is round (LedLook::drawDots), and the dots that are not lit show dark.
    LedDrawing ledDrawing() const { return m_ledDrawing; }
    void setLedDrawing(LedDrawing drawing);
    // The faces the strip draws from: the system's (DotFont::shared()) unless another is
    // given, as the docs' picture tool gives other font files. `font` outlives the strip;
    // takes effect at the next name.
    void setDotFont(const DotFont *font) { m_font = font; }

    // Saved state: the properties by their keys, values equal to a key's default left out.
    QVariantMap writeProperties() const;
    // Applies saved state; a missing key takes its default. Nothing is drawn.
    void readProperties(const QVariantMap &saved);
    // The saved state of the fare board's strip.
    static QVariantMap boardProperties();

    // The name last set.
    const QString &chimei() const { return m_text; }
    // The surfaces, for the board's own drawing and for tests.
    const QImage &Picture1() const { return m_strip; }
    QFrame *Picture2() const { return m_viewport; }
    const QImage &Picture3() const { return m_canvas; }
    // What the window shows where the strip is not: the background, with the unlit dots
    // when they are shown.
    const QImage &blankWindow() const { return m_blankWindow; }
    // `pixels` (the strip or the blank window) as the glow look draws it `scale` (any, 1 or
    // more) times larger, made when first asked for and kept until the strip or the scale
    // changes; at scale 1, `pixels`.
    const QImage &glowPicture(const QImage &pixels, qreal scale) const;
    // Top edge of the strip in the viewport (0 at rest; 192 below it).
    int stripTop() const { return m_stripTop; }
    bool isScrolling() const { return m_phase != Phase::Stopped; }
    // How many times the name set last has passed through the window whole, its last cell
    // gone over the top (a name that stands still never passes).
    int passesRead() const { return m_passesRead; }
    // True while a scrolling name is on its way through the window: the pass has begun and
    // its last cell has not yet gone over the top.
    bool isMidPass() const { return m_phase == Phase::Moving && !m_passRead; }

    // Where the window is seen when the strip is drawn off the screen into another widget's
    // picture of it (the enlarged board's face): `screen` shows it `scale` times larger, its
    // top-left at `at` of `screen`; null for nowhere. On X the server then shows the window
    // there itself, in the LED drawing's look at that scale.
    void setShownIn(QWidget *screen, QPoint at, int scale);
    // True while the X server shows the window (StripOnX): a step of the scroll is then a
    // copy within the server and paints nothing.
    bool isShownByServer() const;
    // Shows what the strip now holds in the server's window, when there is one (the
    // viewport calls it when it paints: whatever made it paint may have changed the strip).
    void showOnServer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Phase { Stopped, FirstPause, Pause, Moving };

    // Runs the scroll steps due by the host's clock. The frame timer (a timer of the host,
    // running only while a name scrolls) calls it.
    void advanceScroll();
    void clearStrip(int height);
    void moveStrip(int top);
    void startPause(Phase phase, qint64 fromUs);
    void scheduleTimer(qint64 nowUs);
    void applyAppearance();
    void fitToWindow();
    void followScreen();
    void watchAncestors();
    QImage glowDots(const QImage &pixels, qreal scale) const;
    const QImage &screenPicture(const QImage &pixels) const;
    bool showOnX();
    const DotFont &font() const;

    quint32 m_backColor = 0x404040;
    quint32 m_foreColor = 0x0080C0FF;
    qint16 m_speed = 5;
    qint32 m_scrollStartWait = 1500;
    qint16 m_mode = 2;
    qint16 m_appearance = 1;
    qint16 m_fontMode = 0;
    bool m_fontBold = false;
    bool m_unlitDots = false;
    LedDrawing m_ledDrawing = LedDrawing::Pixels;
    const DotFont *m_font = nullptr; // none: the system's
    QString m_text;

    QFrame *m_viewport = nullptr;
    QPoint m_windowPos{2, 2};
    QImage m_strip;
    QImage m_blankWindow;
    QImage m_canvas;
    bool m_canvasBold = false;
    int m_stripTop = 0;
    struct Glow
    {
        qreal scale = 0;
        QImage picture;
    };
    mutable Glow m_glowStrip, m_glowBlank;

    // Scroll state: the strip's exact position, the phase, and the clock (in microseconds of
    // the host's monotonic clock) up to which steps have been run or the pause lasts.
    Phase m_phase = Phase::Stopped;
    double m_position = 0;
    qint64 m_clockUs = 0;
    int m_passesRead = 0;
    bool m_passRead = false; // the pass under way has shown the last cell leave
    qint64 m_movingWaitUs = 0; // the wake-up asked for last while moving
    std::unique_ptr<HostTimer> m_frameTimer;

    // On X, the window shown by the server while the viewport is on the screen whole, and
    // the widgets whose moves and showing move or show it (the viewport and its ancestors).
    std::unique_ptr<StripOnX> m_onX;
    QList<QPointer<QWidget>> m_watched;
    QPointer<QWidget> m_shownIn;
    QPoint m_shownAt;
    int m_shownScale = 1;
    mutable Glow m_pixelsStrip, m_pixelsBlank; // the pixel look enlarged for the server
};
