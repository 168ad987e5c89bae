/*
 * Paints a parsed plug-in through a painter the caller has opened. drawTicket fills the
 * background, then sends each element to the helper for its kind, so later elements cover earlier
 * ones. Templates are expanded with the call's values only at this point, which lets one cached
 * plug-in serve every ticket. Helpers may leave their pen, brush and font set, because drawTicket
 * saves the painter's state first and restores it last.
 */
#include "ticket/TicketDrawing.h"

#include "platform/Twips.h"
#include "ticket/TicketBarcode.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// Flat caps end a line exactly at its end points, where Qt's default square cap would add half the
// width at both ends; the mitre keeps box corners sharp.
QPen outlinePen(const TicketElement &e)
{
    return QPen(e.colour, e.lineWidth, e.lineStyle, Qt::FlatCap, Qt::MiterJoin);
}

void drawLine(QPainter &painter, const TicketElement &e)
{
    painter.setPen(outlinePen(e));
    painter.drawLine(e.from, e.to);
}

void drawBox(QPainter &painter, const TicketElement &e)
{
    // Width 0 needs Qt::NoPen, since Qt draws a zero-width pen as a one-pixel line.
    painter.setPen(e.lineWidth > 0 ? outlinePen(e) : QPen(Qt::NoPen));
    painter.setBrush(e.fill ? QBrush(*e.fill) : QBrush(Qt::NoBrush));
    // An outline of width w is drawn inside the box, as on paper.
    const qreal inset = e.lineWidth / 2;
    // A pen straddles its path. For a 100 by 40 box with width 4 the path shrinks to 96 by 36 at
    // (2, 2), and the stroke then reaches the box's edges.
    const QRectF r = e.rect.adjusted(inset, inset, -inset, -inset);
    if (e.radius > 0)
        painter.drawRoundedRect(r, e.radius, e.radius);
    else
        painter.drawRect(r);
}

// One line of text in its box, centred vertically; a text wider than the box is
// condensed to fit, the way ticket printers narrow long stop names.
void drawText(QPainter &painter, const TicketElement &e, const QString &text)
{
    if (text.isEmpty())
        return;
    QFont font(e.family);
    font.setPixelSize(e.pixelSize);
    font.setWeight(QFont::Weight(e.weight));
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    const qreal width = metrics.horizontalAdvance(text);
    // Text 150 wide in a box of 100 is scaled by 2/3 and fills it, so alignment no longer matters.
    // Text 60 wide keeps its scale and moves by 20 when centred, 40 when right-aligned.
    const qreal squeeze = width > e.rect.width() ? e.rect.width() / width : 1.0;
    const qreal drawn = width * squeeze;
    qreal x = e.rect.left();
    if (e.align == TicketElement::Align::Center)
        x += (e.rect.width() - drawn) / 2;
    else if (e.align == TicketElement::Align::Right)
        x += e.rect.width() - drawn;
    // With centre 20, ascent 10 and descent 2 the baseline is 24, so the text spans 14 to 26,
    // evenly about the centre.
    const qreal baseline = e.rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;

    painter.save();
    painter.setClipRect(e.rect, Qt::IntersectClip);
    // Moving comes before scaling so that only the glyphs are narrowed; the other way round, x
    // itself would be squeezed.
    painter.translate(x, baseline);
    painter.scale(squeeze, 1.0);
    painter.setPen(e.colour);
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
}

} // namespace

QSize ticketPixelSize(const PlgInfo &info)
{
    return {fromTwips(info[PlgInfo::PreviewWidth]), fromTwips(info[PlgInfo::PreviewHeight])};
}

QString ticketCompany(const TicketPlugin &plugin, int index)
{
    if (index >= 0 && index < plugin.companies.size())
        return plugin.companies[index];
    return plugin.companies.isEmpty() ? QString() : plugin.companies.first();
}

void drawTicket(QPainter &painter, const TicketPlugin &plugin, const TicketTemplate::Values &values)
{
    const QRect ticket(QPoint(0, 0), ticketPixelSize(plugin.info));
    painter.save();
    painter.setClipRect(ticket, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(ticket, plugin.background);
    for (const TicketElement &e : plugin.elements) {
        switch (e.kind) {
        case TicketElement::Kind::Line: drawLine(painter, e); break;
        case TicketElement::Kind::Box: drawBox(painter, e); break;
        case TicketElement::Kind::Text: drawText(painter, e, TicketTemplate::expand(e.text, values)); break;
        case TicketElement::Kind::Barcode:
            // The result is not used: data the encoder refuses leaves its place blank and the
            // remaining elements are still painted.
            TicketBarcode::draw(painter, e.rect, e.symbology,
                                TicketTemplate::expand(e.text, values).toUtf8(), e.colour);
            break;
        }
    }
    painter.restore();
}
