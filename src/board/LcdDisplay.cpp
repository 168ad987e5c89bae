#include "board/LcdDisplay.h"

#include "platform/Host.h"
#include "platform/Twips.h"
#include "settings/SettingsRecord.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

// Brightness (percent) of the backlight's states. OFF is the daytime state, and the one
// every start, snapshot and recording is in: an LCD runs at full brightness by day. ON1 and
// ON2, lit for the evening and the night, dim the screens in steps.
constexpr int kBrightness[] = {100, 85, 70};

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
    m_state.message = options.message;
    m_state.now = host().now();
    // Precise: the pages and the names turn on their seconds, the clock on its minute.
    m_turnTimer = host().makeTimer(this, [this] { turn(); }, Qt::PreciseTimer);
    m_turnTimer->setSingleShot(true);
    scheduleTurn();
}

LcdDisplay::~LcdDisplay() = default;

void LcdDisplay::changed()
{
    m_shownDue = true;
    update();
}

bool LcdDisplay::turningPages() const
{
    return m_turns.size() > 1 && pageMs() > 0 && !m_cleared;
}

void LcdDisplay::updateTurns(bool restart)
{
    // A page is in use where one of its tickets has a fare at the stop: a ticket issued at a
    // stop passed has one, a ticket still to come has none.
    std::vector<int> turns;
    for (int p = 0; m_state.refresh && p < m_table.pages; ++p) {
        for (int i = m_table.firstOf(p); i < m_table.firstOf(p) + m_table.countOf(p); ++i) {
            const int ticket = m_state.route.firstTicket + i;
            const auto &cells = m_state.refresh->cells;
            if (ticket < 1 || ticket > int(cells.size()) || !cells.at(size_t(ticket - 1)))
                continue;
            bool number = false;
            if (cells.at(size_t(ticket - 1))->toInt(&number) > 0 && number) {
                turns.push_back(p);
                break;
            }
        }
    }
    const int row = m_state.refresh ? m_state.refresh->row : 0;
    if (!restart && row == m_turnsRow && turns == m_turns)
        return;
    m_turns = std::move(turns);
    m_turnsRow = row;
    // The stop's turns start now, on the first page in use.
    m_turnsStartMs = m_pageOriginMs = host().monotonicMs();
    m_state.page = m_turns.empty() ? 0 : m_turns.front();
    changed();
    scheduleTurn();
}

void LcdDisplay::turn()
{
    const qint64 nowMs = host().monotonicMs();
    int page = m_state.page;
    if (turningPages() && nowMs >= m_pageOriginMs)
        page = m_turns.at(size_t(lcdDueTurn(nowMs - m_pageOriginMs, pageMs(), int(m_turns.size()))));
    const int language = lcdDueTurn(nowMs - m_languageOriginMs, languageMs(), m_languages);
    const QDateTime now = host().now();
    const bool minute = now.toString(QStringLiteral("H:mm")) != m_state.now.toString(QStringLiteral("H:mm"));
    m_state.now = now;
    if (page != m_state.page || language != m_state.languageTurn || minute) {
        m_state.page = page;
        m_state.languageTurn = language;
        changed();
    }
    scheduleTurn();
}

void LcdDisplay::scheduleTurn()
{
    // Blank screens change at nothing; otherwise the clock at its next minute at the latest.
    if (m_cleared) {
        m_turnTimer->stop();
        return;
    }
    const QTime time = host().now().time();
    qint64 next = 60000 - (time.second() * 1000 + time.msec());
    const qint64 nowMs = host().monotonicMs();
    if (turningPages()) {
        const qint64 elapsed = nowMs - m_pageOriginMs;
        next = std::min(next, elapsed < 0 ? -elapsed : pageMs() - elapsed % pageMs());
    }
    if (m_state.refresh && m_languages > 1 && languageMs() > 0)
        next = std::min(next, languageMs() - (nowMs - m_languageOriginMs) % languageMs());
    m_turnTimer->start(int(std::clamp<qint64>(next, 1, 60000)));
}

void LcdDisplay::showRoute(const BoardRoute &route)
{
    if (route == m_state.route)
        return;
    m_state.route = route;
    m_table = layOutFareTable(std::max(0, route.lastTicket - route.firstTicket + 1), m_panes.fares.size(),
                              LcdTableLimits::forHeight(m_panes.fares.height()));
    // Another route starts its names and pages again.
    m_languageOriginMs = host().monotonicMs();
    m_state.languageTurn = 0;
    updateTurns(true);
}

void LcdDisplay::showRefresh(const BoardRefresh &refresh)
{
    // A new stop starts its names from Japanese, and its pages from the first in use.
    const bool newStop = !m_state.refresh || m_state.refresh->row != refresh.row;
    if (newStop) {
        m_languageOriginMs = host().monotonicMs();
        m_state.languageTurn = 0;
    }
    m_state.refresh = refresh;
    m_languages = int(lcdNameRound(refresh.stop).size());
    m_notice.clear();
    changed();
    updateTurns(newStop);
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
    // The refresh after the route set starts the turns again, whatever its stop.
    m_turnsRow = 0;
    changed();
}

void LcdDisplay::clearDisplay()
{
    m_cleared = true;
    m_state.refresh.reset();
    m_state.route = BoardRoute();
    m_table = LcdFareTable();
    m_languages = 0;
    updateTurns(true);
}

void LcdDisplay::resumeDisplay()
{
    m_cleared = false;
    m_state.now = host().now();
    changed();
    scheduleTurn();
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
    page = std::clamp(page, 0, routePages() - 1);
    // The turns go on as if the first page in use had been shown that many turns ago; a
    // page not in use is shown for a page's time before them.
    const auto at = std::find(m_turns.begin(), m_turns.end(), page);
    const qint64 turns = at != m_turns.end() ? at - m_turns.begin() : -1;
    m_pageOriginMs = host().monotonicMs() - turns * pageMs();
    m_state.page = page;
    changed();
    scheduleTurn();
}

bool LcdDisplay::pagesPending() const
{
    return turningPages() && host().monotonicMs() - m_turnsStartMs < qint64(m_turns.size()) * pageMs();
}

BoardDisplay::NameProgress LcdDisplay::nameProgress() const
{
    NameProgress progress;
    if (!m_state.refresh || m_cleared)
        return progress;
    progress.firstReading = m_languages > 1
        && host().monotonicMs() - m_languageOriginMs < m_languages * languageMs();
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
