#include "ticket/TicketBarcode.h"

#include <QPainter>

#include <zint.h>

#include <cmath>
#include <memory>

namespace TicketBarcode {
namespace {

struct Symbology
{
    const char16_t *name;
    int zintId;
    bool matrix; // two-dimensional: square modules
};

// The symbologies found on Japanese tickets and passes, under the names users know.
constexpr Symbology kSymbologies[] = {
    {u"code128", BARCODE_CODE128, false},
    {u"code39", BARCODE_CODE39, false},
    {u"nw7", BARCODE_CODABAR, false}, // also known as Codabar
    {u"itf", BARCODE_C25INTER, false},
    {u"ean13", BARCODE_EANX, false},
    {u"qr", BARCODE_QRCODE, true},
    {u"datamatrix", BARCODE_DATAMATRIX, true},
};

const Symbology *find(int zintId)
{
    for (const Symbology &s : kSymbologies)
        if (s.zintId == zintId)
            return &s;
    return nullptr;
}

// Pixels per module: whole pixels when at least one fits, else the exact fraction.
qreal moduleScale(qreal room, qreal modules)
{
    const qreal exact = room / modules;
    return exact >= 1.0 ? std::floor(exact) : exact;
}

struct SymbolDeleter
{
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

} // namespace

std::optional<int> symbology(const QString &name)
{
    for (const Symbology &s : kSymbologies)
        if (name == QStringView(s.name))
            return s.zintId;
    return std::nullopt;
}

bool draw(QPainter &painter, const QRectF &rect, int symbologyId, const QByteArray &data,
          const QColor &colour)
{
    const Symbology *kind = find(symbologyId);
    if (!kind || data.isEmpty() || data.size() > kMaxData || rect.isEmpty())
        return false;

    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return false;
    symbol->symbology = kind->zintId;
    symbol->show_hrt = 0;
    symbol->scale = 0.5f; // one vector unit per module
    symbol->input_mode = DATA_MODE;
    const int result = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()), 0);
    const zint_vector *vector = symbol->vector;
    if (result >= ZINT_ERROR || !vector || vector->width <= 0 || vector->height <= 0)
        return false;

    qreal sx = moduleScale(rect.width(), vector->width);
    qreal sy = rect.height() / vector->height;
    if (kind->matrix)
        sx = sy = std::min(sx, moduleScale(rect.height(), vector->height));
    // Centred, on a whole pixel so that equal modules paint equally wide.
    const QPointF origin(std::round(rect.left() + (rect.width() - vector->width * sx) / 2),
                         std::round(rect.top() + (rect.height() - vector->height * sy) / 2));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (const zint_vector_rect *r = vector->rectangles; r; r = r->next) {
        if (r->colour != -1)
            continue; // only foreground bars; the ticket is the background
        painter.drawRect(QRectF(origin.x() + r->x * sx, origin.y() + r->y * sy, r->width * sx,
                                r->height * sy));
    }
    painter.restore();
    return true;
}

} // namespace TicketBarcode
