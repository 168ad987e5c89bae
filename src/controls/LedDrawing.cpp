#include "controls/LedDrawing.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

namespace LedLook {

QString key(LedDrawing drawing)
{
    return drawing == LedDrawing::Glow ? QStringLiteral("glow") : QStringLiteral("pixels");
}

LedDrawing fromKey(const QString &key)
{
    return key == QLatin1String("glow") ? LedDrawing::Glow : LedDrawing::Pixels;
}

int glowScale(const QPainter &p, LedDrawing drawing)
{
    if (drawing != LedDrawing::Glow)
        return 1;
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxScale || !qFuzzyCompare(t.m11(), t.m22()))
        return 1;
    const int scale = qRound(t.m11());
    return (scale == 2 || scale == 3) && qFuzzyCompare(t.m11(), qreal(scale)) ? scale : 1;
}

void drawEnlarged(QPainter &p, QPoint at, const QImage &image, const QRect &source, int scale)
{
    if (scale <= 1) {
        p.drawImage(at, image, source);
        return;
    }
    // The painter's scale undoes the image's.
    p.drawImage(QRectF(QPointF(at), QSizeF(source.size())), image,
                QRectF(QPointF(source.topLeft() * scale), QSizeF(source.size() * scale)));
}

} // namespace LedLook
