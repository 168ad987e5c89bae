/*
 * Turns the state of the display into pictures in two steps. First lcdFareTexts and lcdStopTexts
 * list the texts to show, each with a role and a box in pixels; then drawLcdTexts paints such a
 * list onto an image, choosing colour and alignment by role alone. lcdPanes says where the two
 * halves lie in the whole picture, and lcdScaled carries a box from one picture size to another.
 * Nothing here keeps state between calls, so the same state and sizes give the same list of texts.
 */
#include "board/LcdScreens.h"

#include "platform_gui/Faces.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace {

const QString kFace = QStringLiteral("ＭＳ Ｐゴシック");

// A box of the right screen, in parts of its width and height.
QRect part(const QSize &screen, double left, double top, double width, double height)
{
    return QRect(int(screen.width() * left), int(screen.height() * top), int(screen.width() * width),
                 int(screen.height() * height));
}

// No value and a fare of zero or less both give an empty text, so the cell stays blank. What toInt
// can't read is shown as it stands; a string of digits does convert and counts as a fare, so "0"
// is blank too.
QString fareText(const std::optional<QVariant> &value)
{
    if (!value)
        return {};
    bool number = false;
    const int fare = value->toInt(&number);
    if (!number)
        return value->toString(); // the route number of an information digit
    return fare > 0 ? QString::number(fare) : QString();
}

} // namespace

// The colours go by position, here and in black(), so a new field or another order in LcdStyle
// means changing both lists.
LcdStyle LcdStyle::white()
{
    return {QColor(246, 246, 242), QColor(20, 20, 20), QColor(0, 90, 170), QColor(255, 255, 255),
            QColor(40, 60, 110), QColor(255, 255, 255)};
}

LcdStyle LcdStyle::black()
{
    return {QColor(8, 8, 8), QColor(250, 250, 250), QColor(255, 190, 0), QColor(24, 24, 24),
            QColor(70, 70, 70), QColor(255, 255, 255)};
}

LcdPanes lcdPanes(const QSize &screen, int screens)
{
    if (screens == 1) {
        // Integer division rounds the fare table's share down and the next stop takes the
        // remainder, so no column is lost: 1366 pixels split into 819 and 547.
        const int fares = screen.width() * 3 / 5;
        return {screen, QRect(0, 0, fares, screen.height()),
                QRect(fares, 0, screen.width() - fares, screen.height())};
    }
    return {QSize(screen.width() * 2, screen.height()), QRect(QPoint(0, 0), screen),
            QRect(QPoint(screen.width(), 0), screen)};
}

// Rounds the edges, not the width, so boxes that touch still touch after scaling. At half size a
// box from 101 to 201 becomes 51 to 100, and its neighbour from 202 starts at 101. `from` must not
// be empty, as it is divided by.
QRect lcdScaled(const QRect &r, const QSize &from, const QSize &to)
{
    const double sx = double(to.width()) / from.width(), sy = double(to.height()) / from.height();
    const QPoint topLeft(int(std::lround(r.left() * sx)), int(std::lround(r.top() * sy)));
    // QRect's right() and bottom() are the last pixels inside, hence the 1 added before scaling
    // and taken off again after.
    const QPoint end(int(std::lround((r.right() + 1) * sx)), int(std::lround((r.bottom() + 1) * sy)));
    return QRect(topLeft, end - QPoint(1, 1));
}

std::vector<LcdText> lcdFareTexts(const LcdState &state, const LcdFareTable &table)
{
    std::vector<LcdText> texts;
    const QRect heading = table.heading;
    texts.push_back({LcdText::Role::Heading, QRect(heading.left(), heading.top(), heading.width() * 3 / 4, heading.height()),
                     QStringLiteral("整理券番号・運賃")});
    if (const QString page = lcdPageText(state.page, table.pages); !page.isEmpty())
        texts.push_back({LcdText::Role::Page,
                         QRect(heading.left() + heading.width() * 3 / 4, heading.top(), heading.width() / 4, heading.height()),
                         page});
    if (table.pages == 0)
        return texts;
    const int first = table.firstOf(state.page);
    // `i` counts tickets in use, while the cells are indexed by ticket number less one: with
    // firstTicket 2, index 10 is ticket 12, read from cells[11].
    for (int i = first; i < first + table.countOf(state.page); ++i) {
        const int ticket = state.route.firstTicket + i;
        texts.push_back({LcdText::Role::Number, table.numberRect(i), QString::number(ticket)});
        const bool known = state.refresh && ticket >= 1 && ticket <= int(state.refresh->cells.size());
        // An unknown fare still gets its entry, because the cell's background is painted from it.
        texts.push_back({LcdText::Role::Fare, table.fareRect(i),
                         known ? fareText(state.refresh->cells.at(size_t(ticket - 1))) : QString()});
    }
    return texts;
}

// The boxes count from the pane's own top left corner, not from that of the whole picture.
std::vector<LcdText> lcdStopTexts(const LcdState &state, const QSize &screen)
{
    std::vector<LcdText> texts;
    texts.push_back({LcdText::Role::Route, part(screen, 0.03, 0.03, 0.70, 0.12),
                     state.route.number.isEmpty() ? QString()
                                                  : QStringLiteral("%1 %2 行き").arg(state.route.number, state.route.destination)});
    texts.push_back({LcdText::Role::Clock, part(screen, 0.76, 0.03, 0.21, 0.12), state.now.toString(QStringLiteral("H:mm"))});
    if (!state.refresh)
        return texts;
    texts.push_back({LcdText::Role::NextLabel, part(screen, 0.03, 0.19, 0.20, 0.12), QStringLiteral("次は")});
    const auto round = lcdNameRound(state.refresh->stop);
    // The modulo keeps the turn in range when this stop has fewer names than the turn was counted
    // for: turn 3 of 3 names shows the first again.
    const QString name = round.empty() ? QString() : round.at(size_t(state.languageTurn) % round.size()).second;
    texts.push_back({LcdText::Role::Next, part(screen, 0.03, 0.32, 0.94, 0.28), name});
    for (size_t i = 0; i < 2 && i < state.refresh->nextStops.size(); ++i) {
        const BoardStop &after = state.refresh->nextStops[i];
        // Rows of 0.10 at a step of 0.12: the second ends at 0.85, above the message at 0.88.
        const double top = 0.63 + 0.12 * double(i);
        texts.push_back({LcdText::Role::After, part(screen, 0.08, top, 0.62, 0.10), after.name});
        texts.push_back({LcdText::Role::AfterFare, part(screen, 0.72, top, 0.25, 0.10),
                         after.fare && *after.fare > 0 ? QStringLiteral("%1円").arg(*after.fare) : QString()});
    }
    texts.push_back({LcdText::Role::Message, part(screen, 0.03, 0.88, 0.94, 0.09), state.message});
    return texts;
}

void drawLcdTexts(QImage &screen, const std::vector<LcdText> &texts, const LcdStyle &style)
{
    QPainter p(&screen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const LcdText &text : texts) {
        QColor colour = style.text;
        int flags = Qt::AlignVCenter | Qt::AlignLeft;
        switch (text.role) {
        case LcdText::Role::Number:
            p.fillRect(text.box, style.numberBand);
            colour = style.numberText;
            flags = Qt::AlignCenter;
            break;
        case LcdText::Role::Fare:
            p.fillRect(text.box, style.cell);
            flags = Qt::AlignVCenter | Qt::AlignRight;
            break;
        case LcdText::Role::Page:
        case LcdText::Role::Clock:
        case LcdText::Role::AfterFare:
            flags = Qt::AlignVCenter | Qt::AlignRight;
            colour = text.role == LcdText::Role::Page ? style.accent : style.text;
            break;
        case LcdText::Role::NextLabel:
        case LcdText::Role::Route:
            colour = style.accent;
            break;
        default:
            break;
        }
        // Comes after the switch so that number and fare boxes are filled even when they have no
        // text.
        if (text.text.isEmpty())
            continue;
        // The box's height, narrowed until the text fits across inside its margins.
        const QRect inside = text.box.adjusted(text.box.height() / 10, 0, -text.box.height() / 10, 0);
        QFont font = Faces::pixelFont(kFace, qMax(1, text.box.height() * 4 / 5), text.role == LcdText::Role::Next);
        const int width = QFontMetrics(font).horizontalAdvance(text.text);
        // Text width grows about in proportion to font size, so one step is enough: at 80 pixels,
        // 1200 wide in 940 gives 62. The lower bound of 1 is there because Qt refuses a pixel size
        // of zero or less.
        if (width > inside.width())
            font.setPixelSize(qMax(1, font.pixelSize() * inside.width() / width));
        p.setFont(font);
        p.setPen(colour);
        p.drawText(inside, flags, text.text);
    }
}
