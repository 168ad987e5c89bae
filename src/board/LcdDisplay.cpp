#include "board/LcdDisplay.h"

#include "platform/Host.h"
#include "platform/Twips.h"
#include "settings/SettingsRecord.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {

// Brightness of the backlight's states: off is dim, not dark (the screens still show).
constexpr int kBrightness[] = {55, 80, 100};

} // namespace

LcdDisplay::LcdDisplay(const Options &options, QWidget *parent) : QWidget(parent), m_options(options)
{
    m_model.id = QStringLiteral("lcd");
    m_model.name = QStringLiteral("LCD");
    // Every ticket a fare row holds, in cells of its own pages.
    m_model.rows = 10;
    m_model.columns = 15;
    m_model.pages = 1;
    m_model.pageSeconds = options.pageSeconds;
    const QSize window(options.screen.width() * 2 / 3, options.screen.height() / 3);
    m_model.board = window * kTwipsPerPixel;
    resize(window);
    m_turnTimer = new QTimer(this);
    m_turnTimer->setInterval(250);
    connect(m_turnTimer, &QTimer::timeout, this, &LcdDisplay::advanceTurns);
    m_turnTimer->start();
    m_state.message = options.message;
    m_state.now = host().now();
}

void LcdDisplay::restartTurns()
{
    m_pageOriginMs = m_languageOriginMs = host().monotonicMs();
    m_state.page = 0;
    m_state.languageTurn = 0;
}

void LcdDisplay::advanceTurns()
{
    const qint64 nowMs = host().monotonicMs();
    const int languages = m_state.refresh ? int(lcdNameRound(m_state.refresh->stop).size()) : 0;
    const int page = lcdDueTurn(nowMs - m_pageOriginMs, qint64(m_options.pageSeconds) * 1000, m_table.pages);
    const int language =
        lcdDueTurn(nowMs - m_languageOriginMs, qint64(m_options.languageSeconds) * 1000, languages);
    const QDateTime now = host().now();
    const bool minute = now.toString(QStringLiteral("H:mm")) != m_state.now.toString(QStringLiteral("H:mm"));
    m_state.now = now;
    if (page != m_state.page || language != m_state.languageTurn || minute) {
        m_state.page = page;
        m_state.languageTurn = language;
        update();
    }
}

void LcdDisplay::showRoute(const BoardRoute &route)
{
    if (route == m_state.route)
        return;
    m_state.route = route;
    m_table = layOutFareTable(std::max(0, route.lastTicket - route.firstTicket + 1), m_options.screen,
                              LcdTableLimits::forHeight(m_options.screen.height()));
    restartTurns();
    update();
}

void LcdDisplay::showRefresh(const BoardRefresh &refresh)
{
    // A new stop starts its names from Japanese; the pages go on.
    if (!m_state.refresh || m_state.refresh->row != refresh.row) {
        m_languageOriginMs = host().monotonicMs();
        m_state.languageTurn = 0;
    }
    m_state.refresh = refresh;
    m_notice.clear();
    update();
}

void LcdDisplay::showStopName(const QString &name)
{
    m_notice = m_state.refresh && name == m_state.refresh->stopName ? QString() : name;
    update();
}

void LcdDisplay::showLampTest()
{
    m_lampTest = true;
    update();
}

void LcdDisplay::showZeros()
{
    m_lampTest = false;
    update();
}

void LcdDisplay::clearDisplay()
{
    m_cleared = true;
    m_state.refresh.reset();
    m_state.route = BoardRoute();
    m_table = LcdFareTable();
    update();
}

void LcdDisplay::resumeDisplay()
{
    m_cleared = false;
    update();
}

void LcdDisplay::setStripPace(qint16 speed, int startWait)
{
    m_speed = speed;
    m_startWait = startWait;
}

void LcdDisplay::showBacklightState(int state)
{
    m_backlight = std::clamp(state, 0, 2);
    update();
}

BoardDisplay::CellFormat LcdDisplay::cellFormat(int k) const
{
    return m_formats.at(size_t(std::clamp(k, 1, kMaxBoardTickets) - 1));
}

void LcdDisplay::setCellFormat(int k, const CellFormat &format)
{
    if (k >= 1 && k <= kMaxBoardTickets)
        m_formats[size_t(k - 1)] = format;
}

void LcdDisplay::GetFormInfo(SettingsRecord &record) const
{
    record.BoardPos.BoardLeft = x() * kTwipsPerPixel;
    record.BoardPos.BoardTop = y() * kTwipsPerPixel;
}

void LcdDisplay::SetFormInfo(const SettingsRecord &record)
{
    move(int(std::lround(record.BoardPos.BoardLeft / double(kTwipsPerPixel))),
         int(std::lround(record.BoardPos.BoardTop / double(kTwipsPerPixel))));
}

QImage LcdDisplay::screens() const
{
    const QSize screen = m_options.screen;
    QImage picture(screen.width() * 2, screen.height(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    if (m_cleared)
        return picture; // blank screens
    QImage left(screen, QImage::Format_RGB32), right(screen, QImage::Format_RGB32);
    if (m_lampTest) {
        // The test pattern: bars of the primaries and white across both screens.
        QPainter p(&picture);
        const QColor bars[] = {Qt::white, Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow, Qt::black};
        const int width = picture.width() / 8;
        for (int i = 0; i < 8; ++i)
            p.fillRect(i * width, 0, width, picture.height(), bars[i]);
        return picture;
    }
    const LcdStyle &style = m_options.style;
    left.fill(style.ground);
    right.fill(style.ground);
    drawLcdTexts(left, lcdFareTexts(m_state, m_table), style);
    std::vector<LcdText> stop = lcdStopTexts(m_state, screen);
    if (!m_notice.isEmpty())
        stop.push_back({LcdText::Role::Next, QRect(screen.width() / 30, screen.height() * 32 / 100,
                                                   screen.width() * 94 / 100, screen.height() * 28 / 100),
                        m_notice});
    drawLcdTexts(right, stop, style);
    QPainter p(&picture);
    p.drawImage(0, 0, left);
    p.drawImage(screen.width(), 0, right);
    // The backlight dims the whole picture.
    const int dim = 100 - kBrightness[m_backlight];
    if (dim > 0)
        p.fillRect(picture.rect(), QColor(0, 0, 0, 255 * dim / 100));
    return picture;
}

void LcdDisplay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Two screens side by side, scaled to the widget with the black between them.
    p.fillRect(rect(), Qt::black);
    p.drawImage(rect(), screens());
}
