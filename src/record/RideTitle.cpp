#include "record/RideTitle.h"

#include "controls/DotFont.h"

#include <QPainter>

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

// `text` at the face's own size (a pixel a dot) in lines that fit `width`, broken after
// the last space that lets a line fit, else between characters; at most `maxLines`, the
// last one cut at the right.
QList<QImage> smallDotLines(QString text, int width, int maxLines, QColor colour)
{
    const auto fits = [width](const QString &part) {
        int used = 0;
        dotCanvas(part, &used);
        return used <= width;
    };
    QList<QImage> lines;
    while (!text.isEmpty() && lines.size() < maxLines - 1 && !fits(text)) {
        // The longest start that fits, found by halving: a longer start is never narrower.
        qsizetype low = 1, high = std::min<qsizetype>(text.size(), std::max(1, width) / (kEm / 2) + 1);
        while (low < high) {
            const qsizetype middle = (low + high + 1) / 2;
            if (fits(text.left(middle)))
                low = middle;
            else
                high = middle - 1;
        }
        const qsizetype space = text.lastIndexOf(u' ', low);
        const qsizetype cut = space > 0 ? space : low;
        lines << dotLine(text.left(cut), 1, width, colour);
        text = text.mid(cut).trimmed();
    }
    if (!text.isEmpty())
        lines << dotLine(text, 1, width, colour);
    return lines;
}

} // namespace

QImage titleCard(const RideCaption &caption, QSize size, QColor colour)
{
    QImage card(size, QImage::Format_RGB32);
    card.fill(Qt::black);
    const int width = size.width() - 2 * kMargin;
    QList<QImage> lines;
    lines << dotLine(caption.route + QStringLiteral(" 系統"), 4, width, colour);
    if (!caption.destination.isEmpty())
        lines << dotLine((caption.firstStop.isEmpty() ? QString() : caption.firstStop + QStringLiteral(" → "))
                             + caption.destination + QStringLiteral(" 行"),
                         2, width, colour);
    if (!caption.operatorName.isEmpty())
        lines << dotLine(caption.operatorName, 2, width, colour);
    if (caption.date.isValid())
        lines << dotLine(caption.date.toString(QStringLiteral("yyyy年M月d日")), 2, width, colour);
    // The data's credit, in small print as credits go, wrapped rather than cut: most open
    // data licences ask for it wherever the data is shown.
    const QString credit = caption.description.credit.text();
    if (!credit.isEmpty())
        lines << smallDotLines(credit, width, kCreditLines, colour);
    int height = 0;
    for (const QImage &line : std::as_const(lines))
        height += line.height() + kMargin;
    QPainter painter(&card);
    int y = (size.height() - height + kMargin) / 2;
    for (const QImage &line : std::as_const(lines)) {
        painter.drawImage((size.width() - line.width()) / 2, y, line);
        y += line.height() + kMargin;
    }
    return card;
}

QImage rideBand(const RideCaption &caption, int width, int stop, const QString &clock, QColor colour)
{
    QImage band(width, kBandHeight, QImage::Format_RGB32);
    band.fill(Qt::black);
    QPainter painter(&band);
    // A rule of the panel's grey between the board and the band.
    painter.fillRect(0, 0, width, 1, QColor(0x40, 0x40, 0x40));
    const QString position = caption.stops > 0 ? QStringLiteral("%1 / %2").arg(stop).arg(caption.stops)
                                               : QString::number(stop);
    const QImage right = dotLine(position + u' ' + clock, 2, width / 2 - kMargin, colour);
    const int top = (kBandHeight + 1 - right.height()) / 2;
    painter.drawImage(width - kMargin - right.width(), top, right);
    QString what = caption.route;
    if (!caption.destination.isEmpty())
        what += QStringLiteral(" ") + caption.destination + QStringLiteral(" 行");
    const QImage left = dotLine(what, 2, width - right.width() - 3 * kMargin, colour);
    painter.drawImage(kMargin, (kBandHeight + 1 - left.height()) / 2, left);
    return band;
}
