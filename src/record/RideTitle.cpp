#include "record/RideTitle.h"

#include "controls/DotFont.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int kEm = 16;      // the dot faces' cell
constexpr int kMargin = 8;
constexpr int kCreditLines = 3;

// `text` in the dot face, black on white, one cell high and as wide as its characters'
// cells; `used` is set to the columns up to the last dot.
QImage dotCanvas(const QString &text, int *used)
{
    QImage canvas(kEm * int(text.size()) + 1, kEm, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    DotFont::shared().draw(canvas, text, DotFace::Gothic, false, 0, 0);
    *used = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if ((canvas.pixel(x, y) & 0xFFFFFF) == 0)
                *used = std::max(*used, x + 1);
    return canvas;
}

// `text` as dots of `colour` on transparency, each dot of the face `pitch` pixels apart
// (a square of pitch - 1, or 1, pixels). The largest pitch up to `pitch` that keeps the
// line within `width` is taken; a line too wide even then is cut at the right.
QImage dotLine(const QString &text, int pitch, int width, QColor colour)
{
    // No more characters than fit at the smallest dots, however long a name a file holds.
    const QString shown = text.left(std::max(1, width) / (kEm / 2) + 1);
    int used = 0;
    const QImage canvas = dotCanvas(shown, &used);
    while (pitch > 1 && used * pitch > width)
        --pitch;
    QImage line(std::clamp(used * pitch, 1, std::max(1, width)), kEm * pitch, QImage::Format_ARGB32);
    line.fill(Qt::transparent);
    const int dot = std::max(1, pitch - 1);
    QPainter painter(&line);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < used; ++x)
            if ((canvas.pixel(x, y) & 0xFFFFFF) == 0)
                painter.fillRect(x * pitch, y * pitch, dot, dot, colour);
    return line;
}

// `text` in dots `pitch` pixels apart (at 1, a pixel a dot) in lines that fit `width`,
// broken after the last space that lets a line fit, else between characters; at most
// `maxLines`, the last one cut at the right.
QList<QImage> smallDotLines(QString text, int pitch, int width, int maxLines, QColor colour)
{
    const auto fits = [width, pitch](const QString &part) {
        int used = 0;
        dotCanvas(part, &used);
        return used * pitch <= width;
    };
    QList<QImage> lines;
    while (!text.isEmpty() && lines.size() < maxLines - 1 && !fits(text)) {
        // The longest start that fits, found by halving: a longer start is never narrower.
        qsizetype low = 1, high = std::min<qsizetype>(text.size(), std::max(1, width / pitch) / (kEm / 2) + 1);
        while (low < high) {
            const qsizetype middle = (low + high + 1) / 2;
            if (fits(text.left(middle)))
                low = middle;
            else
                high = middle - 1;
        }
        const qsizetype space = text.lastIndexOf(u' ', low);
        const qsizetype cut = space > 0 ? space : low;
        lines << dotLine(text.left(cut), pitch, width, colour);
        text = text.mid(cut).trimmed();
    }
    if (!text.isEmpty())
        lines << dotLine(text, pitch, width, colour);
    return lines;
}

// The widest of the digits in the dot face.
QChar widestDigit()
{
    QChar widest = u'0';
    int most = -1;
    for (char16_t d = u'0'; d <= u'9'; ++d) {
        int used = 0;
        dotCanvas(QString(QChar(d)), &used);
        if (used > most) {
            most = used;
            widest = QChar(d);
        }
    }
    return widest;
}

int dotsWide(const QString &text)
{
    int used = 0;
    dotCanvas(text, &used);
    return used;
}

} // namespace

QImage titleCard(const RideCaption &caption, QSize size, QColor colour, int dotScale)
{
    const int k = std::max(1, dotScale);
    QImage card(size, QImage::Format_RGB32);
    card.fill(Qt::black);
    const int margin = kMargin * k;
    const int width = size.width() - 2 * margin;
    QList<QImage> lines;
    lines << dotLine(caption.route + QStringLiteral(" 系統"), 4 * k, width, colour);
    if (!caption.destination.isEmpty())
        lines << dotLine((caption.firstStop.isEmpty() ? QString() : caption.firstStop + QStringLiteral(" → "))
                             + caption.destination + QStringLiteral(" 行"),
                         2 * k, width, colour);
    if (!caption.operatorName.isEmpty())
        lines << dotLine(caption.operatorName, 2 * k, width, colour);
    if (caption.date.isValid())
        lines << dotLine(caption.date.toString(QStringLiteral("yyyy年M月d日")), 2 * k, width, colour);
    // The data's credit, in small print as credits go, wrapped rather than cut: most open
    // data licences ask for it wherever the data is shown.
    const QString credit = caption.description.credit.text();
    if (!credit.isEmpty())
        lines << smallDotLines(credit, k, width, kCreditLines, colour);
    int height = 0;
    for (const QImage &line : std::as_const(lines))
        height += line.height() + margin;
    QPainter painter(&card);
    int y = (size.height() - height + margin) / 2;
    for (const QImage &line : std::as_const(lines)) {
        painter.drawImage((size.width() - line.width()) / 2, y, line);
        y += line.height() + margin;
    }
    return card;
}

RideBand::RideBand(const RideCaption &caption, QSize size, qreal scale, QColor colour, bool round)
    : m_caption(caption), m_size(size), m_scale(scale), m_colour(colour)
{
    m_margin = std::max(1, int(std::lround(kMargin * scale)));
    // The widest texts of the ride: its last stop's number and a clock in the widest digits.
    const QChar digit = widestDigit();
    const QString widestNumber(QString::number(std::max(1, caption.stops)).size(), digit);
    const QString widestRight = (caption.stops > 0 ? widestNumber + QStringLiteral(" / ") + widestNumber : widestNumber)
        + u' ' + QString(2, digit) + u':' + QString(2, digit);
    QString left = caption.route;
    if (!caption.destination.isEmpty())
        left += QStringLiteral(" ") + caption.destination + QStringLiteral(" 行");
    // The dots as far apart as the strip's (two board pixels), closer only to fit, never
    // closer than a dot and a gap; a character's width between the two sides.
    const int room = size.width() - 2 * m_margin;
    const int dots = dotsWide(left) + kEm + dotsWide(widestRight);
    m_pitch = std::max(2, int(std::floor(2 * scale + 1e-9)));
    while (m_pitch > 2 && dots * m_pitch > room)
        --m_pitch;
    m_pitch = std::min(m_pitch, std::max(2, (size.height() - 1) / kEm));
    m_dot = round ? std::clamp(int(std::lround(0.65 * m_pitch)), 1, m_pitch - 1) : std::max(1, m_pitch / 2);
    m_sprite = QImage(m_dot, m_dot, QImage::Format_ARGB32_Premultiplied);
    m_sprite.fill(Qt::transparent);
    {
        QPainter p(&m_sprite);
        if (round && m_dot > 1) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QRectF(0, 0, m_dot, m_dot));
        } else {
            p.fillRect(m_sprite.rect(), colour);
        }
    }
    // A destination too long even at the closest dots loses its last characters.
    const int leftRoom = std::max(0, room - (kEm + dotsWide(widestRight)) * m_pitch);
    while (left.size() > 1 && dotsWide(left) * m_pitch > leftRoom)
        left.chop(1);
    m_left = text(left);
}

QImage RideBand::text(const QString &line) const
{
    int used = 0;
    const QImage canvas = dotCanvas(line, &used);
    QImage image(std::max(1, used * m_pitch), kEm * m_pitch, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < used; ++x)
            if ((canvas.pixel(x, y) & 0xFFFFFF) == 0)
                painter.drawImage(x * m_pitch, y * m_pitch, m_sprite);
    return image;
}

QImage RideBand::draw(int stop, const QString &clock) const
{
    QImage band(m_size, QImage::Format_RGB32);
    band.fill(Qt::black);
    QPainter painter(&band);
    // A rule of the panel's grey between the board and the band.
    painter.fillRect(0, 0, m_size.width(), std::max(1, int(std::lround(m_scale))), QColor(0x40, 0x40, 0x40));
    const QString position = m_caption.stops > 0 ? QStringLiteral("%1 / %2").arg(stop).arg(m_caption.stops)
                                                 : QString::number(stop);
    const QImage right = text(position + u' ' + clock);
    const int top = (m_size.height() + 1 - right.height()) / 2;
    painter.drawImage(m_size.width() - m_margin - right.width(), top, right);
    painter.drawImage(m_margin, top, m_left);
    return band;
}
