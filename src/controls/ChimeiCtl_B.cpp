#include "controls/ChimeiCtl_B.h"

#include "controls/ChimeiLayout.h"
#include "controls/DotFont.h"
#include "controls/LedDrawing.h"
#include "controls/StripOnX.h"
#include "platform/Host.h"
#include "platform_gui/Colour.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace ChimeiLayout;

namespace {

constexpr int kStripWidth = 37;
constexpr int kCellLeft = 2;
// The window onto the strip: every dot column with a background column on either side, and
// the 192 rows of six cells.
constexpr QSize kWindowSize(35, ChimeiLayout::kViewportHeight);
constexpr int kCanvasSize = 16;
constexpr int kDotSpacing = 2;
constexpr qint64 kStepUs = 1'000'000 / ChimeiCtl_B::kScrollStepsPerSecond;

// The properties in the order they are saved, with their saved defaults and the values of
// the fare board's strip.
struct Properties
{
    quint32 BackColor;
    quint32 ForeColor;
    qint16 Speed;
    qint32 ScrollStartWait;
    qint16 Mode;
    qint16 Appearance;
    qint16 FontMode;
    bool FontBold;
};

constexpr Properties kSavedDefaults{0x808080, 0x00BEFF, 5, 1500, 2, 1, 0, false};
constexpr Properties kBoardStrip{0x808080, 0x80C0FF, 5, 1500, 2, 0, 0, false};

// The strip stands at whole dots, as a real matrix moves: its top is the even pixel nearest
// to the exact position (a half going down), so its dots stay on the dots of the window. A
// runaway position (negative Speed) is held at a size an int can hold.
int dotTop(double position)
{
    const double clamped = std::clamp(position, -1e9, 1e9);
    return kDotSpacing * int(std::floor(clamped / kDotSpacing + 0.5));
}

QVariantMap toSaved(const Properties &p)
{
    const Properties &d = kSavedDefaults;
    QVariantMap saved;
    auto put = [&saved](const char *key, auto value, auto fallback) {
        if (value != fallback)
            saved.insert(QLatin1String(key), QVariant::fromValue(value));
    };
    put("BackColor", p.BackColor, d.BackColor);
    put("ForeColor", p.ForeColor, d.ForeColor);
    put("Speed", p.Speed, d.Speed);
    put("ScrollStartWait", p.ScrollStartWait, d.ScrollStartWait);
    put("Mode", p.Mode, d.Mode);
    put("Appearance", p.Appearance, d.Appearance);
    put("FontMode", p.FontMode, d.FontMode);
    put("FontBold", p.FontBold, d.FontBold);
    return saved;
}

Properties fromSaved(const QVariantMap &saved)
{
    const Properties &d = kSavedDefaults;
    auto get = [&saved](const char *key, auto fallback) {
        const QVariant v = saved.value(QLatin1String(key));
        return v.isValid() ? v.value<decltype(fallback)>() : fallback;
    };
    return {get("BackColor", d.BackColor),   get("ForeColor", d.ForeColor),
            get("Speed", d.Speed),           get("ScrollStartWait", d.ScrollStartWait),
            get("Mode", d.Mode),             get("Appearance", d.Appearance),
            get("FontMode", d.FontMode),     get("FontBold", d.FontBold)};
}

// The viewport: shows the strip at its current top, clipped to the inside of its edge. It
// paints every one of its pixels, so a scroll step repaints the viewport alone, never the
// board behind it.
class ChimeiViewport final : public QFrame
{
public:
    explicit ChimeiViewport(ChimeiCtl_B *ctl) : QFrame(ctl), m_ctl(ctl)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        const qreal scale = LedLook::lightsScale(p, m_ctl->ledDrawing());
        const QRect inner = contentsRect();
        const QImage &blank = m_ctl->blankWindow();
        LedLook::drawEnlarged(p, inner.topLeft(), m_ctl->glowPicture(blank, scale), blank.rect(), scale);
        // Only the rows of the strip that are in view: a long name's strip is tall.
        const QImage &strip = m_ctl->Picture1();
        const int top = m_ctl->stripTop();
        const int first = qMax(0, -top);
        const int last = qMin(strip.height(), inner.height() - top);
        if (last > first) {
            p.setClipRect(inner);
            LedLook::drawEnlarged(p, QPoint(inner.left(), inner.top() + top + first),
                                  m_ctl->glowPicture(strip, scale),
                                  QRect(0, first, qMin(strip.width(), inner.width()), last - first), scale);
            p.setClipping(false);
        }
        // A scroll step paints rows of the window alone; the style's edge is drawn only when
        // the painting reaches it.
        if (!inner.contains(event->rect()))
            drawFrame(&p);
        m_ctl->showOnServer();
    }

private:
    ChimeiCtl_B *m_ctl;
};

} // namespace

ChimeiCtl_B::ChimeiCtl_B(QWidget *parent) : QWidget(parent)
{
    m_viewport = new ChimeiViewport(this);
    applyAppearance();
    m_canvas = QImage(kCanvasSize, kCanvasSize, QImage::Format_RGB32);
    m_canvas.fill(Qt::white);
    clearStrip(kViewportHeight);

    // Precise: a coarse timer's 5 % slack would make the steps uneven.
    m_frameTimer = host().makeTimer(this, [this] { advanceScroll(); }, Qt::PreciseTimer);
    watchAncestors();
    // The dot faces are read when the first name is drawn (SetChimei), not here: a start
    // shows no name, and inflating the faces is a good part of its time.
}

ChimeiCtl_B::~ChimeiCtl_B()
{
    for (const QPointer<QWidget> &widget : std::as_const(m_watched))
        if (widget)
            widget->removeEventFilter(this);
}

namespace {

bool onX()
{
    static const bool x = QGuiApplication::platformName() == QLatin1String("xcb");
    return x;
}

} // namespace

// The viewport and the widgets it lies in: their moves, sizes and showing move and show the
// server's window, and a new parent gives it another chain to follow.
void ChimeiCtl_B::watchAncestors()
{
    if (!onX())
        return;
    for (const QPointer<QWidget> &widget : std::as_const(m_watched))
        if (widget)
            widget->removeEventFilter(this);
    m_watched.clear();
    for (QWidget *chain : {static_cast<QWidget *>(m_viewport), m_shownIn.data()})
        for (QWidget *widget = chain; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
            widget->installEventFilter(this);
            m_watched << widget;
        }
}

void ChimeiCtl_B::setShownIn(QWidget *screen, QPoint at, int scale)
{
    m_shownIn = screen;
    m_shownAt = at;
    m_shownScale = screen ? qMax(1, scale) : 1;
    watchAncestors();
    followScreen();
}

// `pixels` (the strip or the blank window) as the server shows it: as it is on the screen
// itself, enlarged in the LED drawing's look where another's picture shows it enlarged.
const QImage &ChimeiCtl_B::screenPicture(const QImage &pixels) const
{
    const int scale = m_shownIn ? m_shownScale : 1;
    if (scale <= 1)
        return pixels;
    if (m_ledDrawing == LedDrawing::Glow)
        return glowPicture(pixels, scale);
    Glow &large = &pixels == &m_strip ? m_pixelsStrip : m_pixelsBlank;
    if (large.scale != scale || large.picture.isNull()) {
        large.scale = scale;
        large.picture = pixels.scaled(pixels.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    return large.picture;
}

bool ChimeiCtl_B::showOnX()
{
    const int scale = m_shownIn ? m_shownScale : 1;
    return m_onX->show(screenPicture(m_strip), screenPicture(m_blankWindow), m_stripTop * scale);
}

bool ChimeiCtl_B::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        watchAncestors();
        followScreen();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WinIdChange:
        followScreen();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool ChimeiCtl_B::isShownByServer() const
{
    return m_onX != nullptr;
}

void ChimeiCtl_B::showOnServer()
{
    if (m_onX && !showOnX())
        followScreen();
}

// The server shows the window while the viewport is on the screen whole (at one pixel a
// pixel, in a top-level that is on the screen itself), or while the widget it is drawn for
// off the screen is shown, and the strip fits the server's pictures; otherwise the widget
// paints it, anew when the server's window goes.
void ChimeiCtl_B::followScreen()
{
    if (!onX())
        return;
    const QRect dots = dotWindow();
    const bool elsewhere = m_shownIn && window()->testAttribute(Qt::WA_DontShowOnScreen);
    QWidget *top = elsewhere ? m_shownIn->window() : window();
    const bool onScreen = m_viewport->isVisible() && top->internalWinId()
        && !top->testAttribute(Qt::WA_DontShowOnScreen) && top->devicePixelRatioF() == 1.0
        && (elsewhere ? m_shownIn->isVisible() : (QRegion(dots) - m_viewport->visibleRegion()).isEmpty())
        && m_strip.height() * (elsewhere ? m_shownScale : 1) <= 32767;
    if (m_onX && (!onScreen || m_onX->parentWindow() != top->internalWinId())) {
        // The widget's picture of the window is as old as the last it painted.
        if (m_viewport->isVisible())
            m_viewport->repaint(m_viewport->contentsRect());
        m_onX.reset();
    }
    if (!onScreen)
        return;
    if (!m_onX)
        m_onX = StripOnX::create(elsewhere ? m_shownIn.data() : m_viewport);
    if (!m_onX)
        return;
    m_onX->place(elsewhere ? m_shownIn->mapTo(top, m_shownAt) : m_viewport->mapTo(top, dots.topLeft()), true);
    if (!showOnX()) {
        m_onX.reset();
        m_viewport->update(m_viewport->contentsRect());
    }
}

const DotFont &ChimeiCtl_B::font() const
{
    return m_font ? *m_font : DotFont::shared();
}

void ChimeiCtl_B::setBackColor(quint32 colour)
{
    m_backColor = colour;
    clearStrip(m_strip.height());
}

void ChimeiCtl_B::setSpeed(qint16 value)
{
    // Steps already due ran at the old speed; the wake-up follows the new one.
    if (m_phase == Phase::Moving)
        advanceScroll();
    m_speed = value;
    if (m_phase == Phase::Moving)
        scheduleTimer(host().monotonicMs() * 1000);
}

void ChimeiCtl_B::Refresh()
{
    m_viewport->update();
}

void ChimeiCtl_B::placeWindow(QPoint topLeft)
{
    m_windowPos = topLeft;
    fitToWindow();
}

QRect ChimeiCtl_B::dotWindow() const
{
    return QRect(m_viewport->contentsRect().topLeft(), kWindowSize);
}

void ChimeiCtl_B::DrawDot16(int x, int y, const QString &c)
{
    m_canvas.fill(Qt::white);
    if (c.isEmpty())
        return;
    m_canvasBold = m_fontBold;
    for (const GlyphPiece &piece : cellPieces(c, m_fontMode)) {
        const GlyphRule &rule = piece.rule;
        const DotFace face = faceFor(m_fontMode, rule.text);
        if (!rule.turned) {
            font().draw(m_canvas, rule.text, face, m_canvasBold, piece.boxLeft + rule.dx, rule.dy);
            continue;
        }
        // Drawn upright apart, then turned into its box of the canvas.
        QImage upright(kCanvasSize, kCanvasSize, QImage::Format_RGB32);
        upright.fill(Qt::white);
        font().draw(upright, rule.text, face, m_canvasBold, piece.boxLeft + rule.dx, rule.dy);
        for (int b = 0; b < kCanvasSize; ++b) {
            for (int a = piece.boxLeft; a < piece.boxLeft + piece.boxWidth; ++a) {
                const QPoint to = turnedPixel(piece, a, b);
                if ((upright.pixel(a, b) & 0xFFFFFF) == 0 && to.x() >= piece.boxLeft
                    && to.x() < piece.boxLeft + piece.boxWidth && m_canvas.valid(to))
                    m_canvas.setPixel(to, upright.pixel(a, b));
            }
        }
    }

    // Every exactly black canvas pixel lights one dot; grey would not, but the faces are
    // drawn without smoothing, so there is none.
    const QRgb dot = colourFromBgr(m_foreColor).rgb();
    for (int a = 0; a < kCanvasSize; ++a) {
        for (int b = 0; b < kCanvasSize; ++b) {
            if ((m_canvas.pixel(a, b) & 0xFFFFFF) != 0)
                continue;
            const int px = x + kDotSpacing * a;
            const int py = y + kDotSpacing * b;
            if (m_strip.valid(px, py))
                m_strip.setPixel(px, py, dot);
        }
    }
    m_glowStrip = {};
    m_pixelsStrip = {};
    m_viewport->update();
}

void ChimeiCtl_B::SetChimei(const QString &text)
{
    m_text = text;
    // Whatever scrolled before stops here; a long name starts its own scroll below.
    m_phase = Phase::Stopped;
    m_passesRead = 0;
    m_frameTimer->stop();

    if (text.isEmpty()) {
        clearStrip(kViewportHeight);
        moveStrip(0);
        return;
    }
    // The first name read the faces; missing ones are told of once.
    DotFont::shared().reportMissing(nullptr);
    const ChimeiPlan plan = planChimei(text, m_mode);
    clearStrip(plan.layout.stripHeight);
    // A long name waits below the viewport, so that it enters from the bottom.
    moveStrip(plan.layout.scrolls ? kViewportHeight : 0);
    for (int i = 1; i <= plan.texts.size(); ++i)
        DrawDot16(kCellLeft, cellTop(plan.layout, i), plan.texts.at(i - 1));

    if (plan.layout.scrolls) {
        const qint64 nowUs = host().monotonicMs() * 1000;
        startPause(Phase::FirstPause, nowUs);
        scheduleTimer(nowUs);
    }
}

void ChimeiCtl_B::setAppearance(qint16 value)
{
    m_appearance = value;
    applyAppearance();
    clearStrip(m_strip.height());
}

void ChimeiCtl_B::setUnlitDots(bool value)
{
    m_unlitDots = value;
}

void ChimeiCtl_B::setLedDrawing(LedDrawing drawing)
{
    m_ledDrawing = drawing;
    m_viewport->update();
}

const QImage &ChimeiCtl_B::glowPicture(const QImage &pixels, qreal scale) const
{
    if (scale <= 1)
        return pixels;
    Glow &glow = &pixels == &m_strip ? m_glowStrip : m_glowBlank;
    if (glow.scale != scale || glow.picture.isNull()) {
        glow.scale = scale;
        glow.picture = glowDots(pixels, scale);
    }
    return glow.picture;
}

QImage ChimeiCtl_B::glowDots(const QImage &pixels, qreal scale) const
{
    const QColor back = colourFromBgr(m_backColor);
    // Dots that are not lit show dark: dimmer still than the unlit dots of the pixel look,
    // unless those are shown.
    const QColor fore = colourFromBgr(m_foreColor);
    const int share = m_unlitDots ? 15 : 8;
    auto mix = [share](int b, int f) { return ((100 - share) * b + share * f + 50) / 100; };
    const QRgb dark = qRgb(mix(back.red(), fore.red()), mix(back.green(), fore.green()), mix(back.blue(), fore.blue()));
    const QRgb ground = back.rgb();

    // The dots stand on the strip's even rows, in its dot columns.
    LedLook::DotMatrix matrix;
    matrix.first = QPointF(kCellLeft + 0.5, 0.5);
    matrix.pitch = kDotSpacing;
    matrix.columns = kCanvasSize;
    matrix.rows = (pixels.height() + kDotSpacing - 1) / kDotSpacing;
    matrix.ground = back;
    matrix.dots.reserve(size_t(matrix.columns) * size_t(matrix.rows));
    for (int y = 0; y < pixels.height(); y += kDotSpacing) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int a = 0; a < kCanvasSize; ++a) {
            const QRgb pixel = line[kCellLeft + kDotSpacing * a] | 0xFF000000;
            const bool lit = pixel != ground && (!m_unlitDots || pixel != dark);
            matrix.dots.push_back({lit ? pixel : dark, lit});
        }
    }
    return LedLook::drawDots(matrix, pixels.size(), scale);
}

void ChimeiCtl_B::setFontBold(bool value)
{
    m_fontBold = value;
    m_canvasBold = value;
}

QVariantMap ChimeiCtl_B::writeProperties() const
{
    return toSaved({m_backColor, m_foreColor, m_speed, m_scrollStartWait, m_mode, m_appearance,
                    m_fontMode, m_fontBold});
}

void ChimeiCtl_B::readProperties(const QVariantMap &saved)
{
    const Properties p = fromSaved(saved);
    m_backColor = p.BackColor;
    clearStrip(m_strip.height());
    m_foreColor = p.ForeColor;
    m_speed = p.Speed;
    m_scrollStartWait = p.ScrollStartWait;
    m_mode = p.Mode;
    m_appearance = p.Appearance;
    applyAppearance();
    m_fontMode = p.FontMode;
    setFontBold(p.FontBold);
}

QVariantMap ChimeiCtl_B::boardProperties()
{
    return toSaved(kBoardStrip);
}

void ChimeiCtl_B::advanceScroll()
{
    const qint64 nowUs = host().monotonicMs() * 1000;
    for (;;) {
        switch (m_phase) {
        case Phase::Stopped:
            m_frameTimer->stop();
            return;
        case Phase::FirstPause:
        case Phase::Pause:
            if (nowUs < m_clockUs) {
                scheduleTimer(nowUs);
                return;
            }
            if (m_phase == Phase::FirstPause) {
                // A speed of 0 would never end the pass.
                if (m_speed == 0)
                    m_speed = 1;
                m_position = kViewportHeight;
                moveStrip(kViewportHeight);
            }
            // Steps count from the end of the pause.
            m_phase = Phase::Moving;
            m_passRead = false;
            break;
        case Phase::Moving: {
            // A slow strip asks for wake-ups further apart than the limit: those are not late.
            m_clockUs = qMax(m_clockUs, nowUs - qMax(qint64(kMaxCatchUpMs) * 1000, m_movingWaitUs));
            int top = m_stripTop;
            bool passEnded = false;
            while (m_clockUs + kStepUs <= nowUs) {
                m_clockUs += kStepUs;
                m_position -= m_speed / 200.0;
                top = dotTop(m_position);
                if (!m_passRead && top + m_strip.height() <= 0) {
                    m_passRead = true;
                    ++m_passesRead;
                }
                // Out over the top with a viewport's height of background after the last
                // cell: back below the viewport, and pause before the next pass.
                if (top + m_strip.height() <= -kViewportHeight) {
                    m_position = kViewportHeight;
                    top = kViewportHeight;
                    startPause(Phase::Pause, m_clockUs);
                    passEnded = true;
                    break;
                }
            }
            moveStrip(top);
            if (!passEnded) {
                scheduleTimer(nowUs);
                return;
            }
            break;
        }
        }
    }
}

void ChimeiCtl_B::clearStrip(int height)
{
    const QColor back = colourFromBgr(m_backColor);
    m_strip = QImage(kStripWidth, height, QImage::Format_RGB32);
    m_strip.fill(back);
    m_blankWindow = QImage(kWindowSize, QImage::Format_RGB32);
    m_blankWindow.fill(back);
    m_glowStrip = {};
    m_glowBlank = {};
    m_pixelsStrip = {};
    m_pixelsBlank = {};
    if (m_unlitDots) {
        // The dot colour mixed 15 % into the background, at every dot position: the dot
        // columns, every other row (the strip stands at even rows only).
        const QColor fore = colourFromBgr(m_foreColor);
        auto mix = [](int b, int f) { return (85 * b + 15 * f + 50) / 100; };
        const QRgb dim = qRgb(mix(back.red(), fore.red()), mix(back.green(), fore.green()),
                              mix(back.blue(), fore.blue()));
        for (QImage *image : {&m_strip, &m_blankWindow}) {
            for (int y = 0; y < image->height(); y += kDotSpacing) {
                auto *line = reinterpret_cast<QRgb *>(image->scanLine(y));
                for (int a = 0; a < kCanvasSize; ++a)
                    line[kCellLeft + kDotSpacing * a] = dim;
            }
        }
    }
    m_viewport->update();
}

void ChimeiCtl_B::moveStrip(int top)
{
    if (top == m_stripTop)
        return;
    const int by = top - m_stripTop;
    m_stripTop = top;
    // Shown by the X server, a step is a copy within it.
    if (m_onX) {
        if (showOnX())
            return;
        followScreen();
    }
    // Only the window: the edge does not change. A step of whole dots moves what the window
    // shows, the strip and the unlit dots around it alike, so the window's pixels are moved
    // where they stand and only the rows that came into view are drawn. A window drawn off
    // the screen for another's picture of it (the enlarged board's face) is drawn whole:
    // that picture follows its paintings.
    const QRect window = m_viewport->contentsRect();
    if (by % kDotSpacing == 0 && qAbs(by) < window.height()
        && !m_viewport->window()->testAttribute(Qt::WA_DontShowOnScreen))
        m_viewport->scroll(0, by, window);
    else
        m_viewport->update(window);
}

void ChimeiCtl_B::startPause(Phase phase, qint64 fromUs)
{
    m_phase = phase;
    // A negative wait counts as none.
    m_clockUs = fromUs + qint64(qMax(0, m_scrollStartWait)) * 1000;
}

// While the strip moves, a wake-up per frame, or less often when the strip needs longer
// than a frame to reach its next whole dot; during a pause one wake-up at its end.
void ChimeiCtl_B::scheduleTimer(qint64 nowUs)
{
    m_movingWaitUs = 0;
    if (m_phase == Phase::Stopped) {
        m_frameTimer->stop();
        return;
    }
    qint64 dueUs = qint64(kFrameMs) * 1000;
    if (m_phase != Phase::Moving) {
        dueUs = m_clockUs - nowUs;
    } else if (m_speed > 0) {
        const double perStep = m_speed / 200.0;
        const double toNextDot = m_position - (m_stripTop - kDotSpacing / 2.0);
        // The position is a sum of steps, a hair off the exact one: waking a step early
        // would find the dot not yet reached and wait a whole frame more.
        const qint64 steps = qint64(toNextDot / perStep + 1e-6) + 1;
        dueUs = qMax(dueUs, steps * kStepUs - (nowUs - m_clockUs));
    }
    const int interval = int(std::clamp<qint64>((dueUs + 999) / 1000, 1, 60'000));
    if (m_phase == Phase::Moving)
        m_movingWaitUs = qint64(interval) * 1000;
    if (!m_frameTimer->isActive() || m_frameTimer->interval() != interval)
        m_frameTimer->start(interval);
}

void ChimeiCtl_B::applyAppearance()
{
    if (m_appearance == 0) {
        m_viewport->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_viewport->setLineWidth(1);
    } else {
        m_viewport->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    }
    fitToWindow();
}

// The edge lies outside the window, which stays where it was placed: the control grows or
// shrinks around it.
void ChimeiCtl_B::fitToWindow()
{
    const int edge = m_viewport->frameWidth();
    const QRect outer = QRect(m_windowPos, kWindowSize).adjusted(-edge, -edge, edge, edge);
    setGeometry(outer);
    m_viewport->setGeometry(QRect(QPoint(0, 0), outer.size()));
}
