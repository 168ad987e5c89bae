#pragma once

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// Barcodes on tickets, encoded by zint and painted as plain bars (no human-readable text:
// a plug-in prints that with a text element of its own).
namespace TicketBarcode {

// A symbology a plug-in may name ("code128", "nw7", "qr", ...): zint's number for it.
std::optional<int> symbology(const QString &name);

// Longest data (in bytes) handed to the encoder; longer data draws nothing.
constexpr int kMaxData = 256;

// Paints `data` in `rect`: one-dimensional codes fill the rectangle's height, matrix codes
// stay square; modules snap to whole pixels when the rectangle is wide enough. False (and
// nothing painted) when the encoder refuses the data, e.g. letters for an ITF code.
bool draw(QPainter &painter, const QRectF &rect, int symbology, const QByteArray &data,
          const QColor &colour);

} // namespace TicketBarcode
