#include "controls/LedDrawing.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace LedLook {

QString key(LedDrawing drawing)
{
    return drawing == LedDrawing::Glow ? QStringLiteral("glow") : QStringLiteral("pixels");
}

LedDrawing fromKey(const QString &key)
{
    return key == QLatin1String("glow") ? LedDrawing::Glow : LedDrawing::Pixels;
}

qreal lightsScale(const QPainter &p, LedDrawing drawing)
{
    if (drawing != LedDrawing::Glow)
        return 1;
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxScale)
        return 1;
    const qreal sx = t.m11(), sy = t.m22();
    if (!(sx >= kLeastGlowScale) || std::abs(sx - sy) > 0.005 * sx)
        return 1;
    return std::min(sx, kMostGlowScale);
}

QSize scaledSize(QSize size, qreal scale)
{
    return {int(std::ceil(size.width() * scale - 1e-9)), int(std::ceil(size.height() * scale - 1e-9))};
}

void drawEnlarged(QPainter &p, QPoint at, const QImage &image, const QRect &source, qreal scale)
{
    if (scale <= 1) {
        p.drawImage(at, image, source);
        return;
    }
    // The painter's scale undoes the image's.
    p.drawImage(QRectF(QPointF(at), QSizeF(source.size())), image,
                QRectF(QPointF(source.topLeft()) * scale, QSizeF(source.size()) * scale));
}

QColor hotter(const QColor &lit, qreal share)
{
    auto towardWhite = [share](int c) { return c + int(std::lround((255 - c) * std::clamp(share, 0.0, 1.0))); };
    return QColor(towardWhite(lit.red()), towardWhite(lit.green()), towardWhite(lit.blue()));
}

namespace {

// The dot nearest to a row (or column) of pixels and how far across from its centre the
// pixels' middle lies, in board pixels.
struct Nearest
{
    int index;
    qreal offset;
};

// For each of `pixels` rows (or columns) of a picture `scale` times the board's: the
// nearest of `count` dots, the first centred at `first` (board pixels), `pitch` apart, the
// whole moved so that the first centre lies on the middle of a pixel.
std::vector<Nearest> nearestDots(int pixels, qreal first, qreal pitch, int count, qreal scale)
{
    const qreal centre = first * scale;
    const qreal move = std::floor(centre) + 0.5 - centre;
    std::vector<Nearest> out(size_t(std::max(0, pixels)));
    for (int i = 0; i < pixels; ++i) {
        const qreal at = (i + 0.5 - move) / scale;
        const int k = std::clamp(int(std::lround((at - first) / pitch)), 0, count - 1);
        out[size_t(i)] = {k, at - (first + k * pitch)};
    }
    return out;
}

} // namespace

QImage drawDots(const DotMatrix &m, QSize size, qreal scale)
{
    scale = std::max<qreal>(1, scale);
    QImage image(scaledSize(size, scale), QImage::Format_RGB32);
    const QRgb ground = m.ground.rgb();
    image.fill(ground);
    if (m.columns <= 0 || m.rows <= 0 || m.dots.size() < size_t(m.columns) * size_t(m.rows) || !(m.pitch > 0))
        return image;

    const qreal radius = kDotDiameter / 2 * m.pitch;
    const qreal reach = kDotBloomEnd * m.pitch;
    // The core's white fades out at this distance from the centre.
    const qreal coreRadius = 0.8 * radius;
    const std::vector<Nearest> columns = nearestDots(image.width(), m.first.x(), m.pitch, m.columns, scale);
    const std::vector<Nearest> rows = nearestDots(image.height(), m.first.y(), m.pitch, m.rows, scale);
    const qreal gr = qRed(ground), gg = qGreen(ground), gb = qBlue(ground);

    for (int y = 0; y < image.height(); ++y) {
        const Nearest row = rows[size_t(y)];
        if (std::abs(row.offset) >= reach)
            continue;
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const Dot *dots = m.dots.data() + size_t(row.index) * size_t(m.columns);
        for (int x = 0; x < image.width(); ++x) {
            const Nearest column = columns[size_t(x)];
            const qreal d2 = column.offset * column.offset + row.offset * row.offset;
            if (d2 >= reach * reach)
                continue;
            const Dot &dot = dots[column.index];
            const qreal d = std::sqrt(d2);
            // The disc's share of the pixel: its edge smoothed over one pixel of the picture.
            const qreal cover = std::clamp((radius - d) * scale + 0.5, 0.0, 1.0);
            const qreal r = qRed(dot.colour), g = qGreen(dot.colour), b = qBlue(dot.colour);
            qreal outR = gr + (r - gr) * cover, outG = gg + (g - gg) * cover, outB = gb + (b - gb) * cover;
            if (dot.lit) {
                // Outside the disc the bloom, falling to nothing at `reach`; inside it the
                // colour, going toward white at the middle.
                const qreal t = std::clamp((d - radius) / (reach - radius), 0.0, 1.0);
                const qreal bloom = kDotBloom * (1 - t) * (1 - t) * (1 - cover);
                const qreal inCore = std::max<qreal>(0, 1 - d2 / (coreRadius * coreRadius));
                const qreal white = kDotCore * inCore * inCore * cover;
                outR += (r - gr) * bloom + (255 - r) * white;
                outG += (g - gg) * bloom + (255 - g) * white;
                outB += (b - gb) * bloom + (255 - b) * white;
            }
            line[x] = qRgb(int(std::lround(outR)), int(std::lround(outG)), int(std::lround(outB)));
        }
    }
    return image;
}

} // namespace LedLook
