#include "board/LcdDisplay.h"

#include "platform/Host.h"
#include "platform/Twips.h"
#include "settings/SettingsRecord.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {

// Brightness of the backlight's states: off is dim, not dark (the screens still show).
constexpr int kBrightness[] = {55, 80, 100};

} // namespace

LcdDisplay::LcdDisplay(const Options &options, QWidget *parent)
    : QWidget(parent), m_options(options), m_panes(lcdPanes(options.screen, options.screens))
{
    m_model.id = QStringLiteral("lcd");
    m_model.name = QStringLiteral("LCD");
    m_model.kind = BoardModel::Kind::Lcd;
    // Every ticket a fare row holds, in cells of its own pages.
    m_model.rows = 10;
    m_model.columns = 15;
    m_model.pages = 1;
    m_model.pageSeconds = options.pageSeconds;
    // The window shows the screens at a third of their resolution.
    const QSize window = m_panes.picture / 3;
    m_model.board = window * kTwipsPerPixel;
    resize(window);
    m_turnTimer = new QTimer(this);
    m_turnTimer->setInterval(250);
    connect(m_turnTimer, &QTimer::timeout, this, &LcdDisplay::advanceTurns);
    m_turnTimer->start();
    m_state.message = options.message;
    m_state.now = host().now();
}

void LcdDisplay::changed()
{
    m_shownDue = true;
    update();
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
        changed();
    }
}

void LcdDisplay::showRoute(const BoardRoute &route)
{
    if (route == m_state.route)
        return;
    m_state.route = route;
    m_table = layOutFareTable(std::max(0, route.lastTicket - route.firstTicket + 1), m_panes.fares.size(),
                              LcdTableLimits::forHeight(m_panes.fares.height()));
    restartTurns();
    changed();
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
    changed();
}

void LcdDisplay::showStopName(const QString &name)
{
    m_notice = m_state.refresh && name == m_state.refresh->stopName ? QString() : name;
    changed();
}

void LcdDisplay::showLampTest()
{
    m_lampTest = true;
    changed();
}

void LcdDisplay::showZeros()
{
    m_lampTest = false;
    changed();
}

void LcdDisplay::clearDisplay()
{
    m_cleared = true;
    m_state.refresh.reset();
    m_state.route = BoardRoute();
    m_table = LcdFareTable();
    changed();
}

void LcdDisplay::resumeDisplay()
{
    m_cleared = false;
    changed();
}

void LcdDisplay::setStripPace(qint16 speed, int startWait)
{
    m_speed = speed;
    m_startWait = startWait;
}

void LcdDisplay::showBacklightState(int state)
{
    m_backlight = std::clamp(state, 0, 2);
    changed();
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

void LcdDisplay::showPage(int page)
{
    page = std::clamp(page, 0, pagesInUse() - 1);
    // The turns go on as if the first page had been shown that many turns ago.
    m_pageOriginMs = host().monotonicMs() - page * qint64(m_options.pageSeconds) * 1000;
    m_state.page = page;
    changed();
}

BoardDisplay::NameProgress LcdDisplay::nameProgress() const
{
    NameProgress progress;
    if (!m_state.refresh || m_cleared)
        return progress;
    const qint64 languages = qint64(lcdNameRound(m_state.refresh->stop).size());
    progress.firstReading = languages > 1
        && host().monotonicMs() - m_languageOriginMs < languages * m_options.languageSeconds * 1000;
    return progress;
}

QImage LcdDisplay::picture(const QSize &size) const
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::black);
    if (m_cleared || size.isEmpty())
        return picture; // blank screens
    QPainter p(&picture);
    if (m_lampTest) {
        // The test pattern: bars of the primaries and white across the screens.
        const QColor bars[] = {Qt::white, Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow, Qt::black};
        for (int i = 0; i < 8; ++i) {
            const int left = size.width() * i / 8, right = size.width() * (i + 1) / 8;
            p.fillRect(left, 0, right - left, size.height(), bars[i]);
        }
        return picture;
    }
    // Each pane drawn at the picture's own resolution: the fare table's places, laid out on
    // the screen's pixels, scaled to it; the next stop laid out on its pane as it is here.
    const LcdStyle &style = m_options.style;
    const QSize whole = m_panes.picture;
    const QRect fares = lcdScaled(m_panes.fares, whole, size), stop = lcdScaled(m_panes.stop, whole, size);
    QImage left(fares.size(), QImage::Format_RGB32), right(stop.size(), QImage::Format_RGB32);
    left.fill(style.ground);
    right.fill(style.ground);
    std::vector<LcdText> table = lcdFareTexts(m_state, m_table);
    for (LcdText &text : table)
        text.box = lcdScaled(text.box, m_panes.fares.size(), fares.size());
    drawLcdTexts(left, table, style);
    const QSize pane = stop.size();
    std::vector<LcdText> next = lcdStopTexts(m_state, pane);
    if (!m_notice.isEmpty())
        next.push_back({LcdText::Role::Next, QRect(pane.width() / 30, pane.height() * 32 / 100,
                                                   pane.width() * 94 / 100, pane.height() * 28 / 100),
                        m_notice});
    drawLcdTexts(right, next, style);
    p.drawImage(fares.topLeft(), left);
    p.drawImage(stop.topLeft(), right);
    // One screen shared: a rule between the fare table and the next stop.
    if (m_options.screens == 1)
        p.fillRect(stop.left() - size.height() / 400, 0, std::max(1, size.height() / 200), size.height(),
                   style.numberBand);
    // The backlight dims the whole picture.
    const int dim = 100 - kBrightness[m_backlight];
    if (dim > 0)
        p.fillRect(picture.rect(), QColor(0, 0, 0, 255 * dim / 100));
    return picture;
}

const QImage &LcdDisplay::shown() const
{
    if (m_shownDue || m_shown.size() != size()) {
        m_shown = picture(size());
        m_shownDue = false;
    }
    return m_shown;
}

void LcdDisplay::drawPicture(QPainter &painter, const QRect &target, const QRegion &)
{
    // Drawn whole: a change redraws most of a screen anyway.
    painter.drawImage(target.topLeft(), target.size() == size() ? shown() : picture(target.size()));
}

void LcdDisplay::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect r = event->rect();
    p.drawImage(r, shown(), r);
}
