/*
 * Reads back the text an M_Degit control shows from its painted pixels, so that tests need not
 * rely on the value it was given. Characters are first drawn one by one in a one-position control
 * of the same look, and their lit pixels are kept as reference masks. shownText then cuts the real
 * surface into positions and looks for an exactly equal mask in each. A position that matches
 * nothing reads as '?'.
 */
#include "DegitReader.h"

#include "controls/M_Degit.h"
#include "platform_gui/Colour.h"

#include <QHash>
#include <QImage>

namespace {

using Mask = QList<QPoint>;

int distance(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
}

// The pixels of one position nearer to `colour` than to either of `others`, relative to
// the position (edges are smoothed, so a pixel is rarely exactly one colour).
Mask maskAt(const QImage &image, int position, int width, QRgb colour, QRgb other1, QRgb other2)
{
    Mask mask;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = position * width; x < (position + 1) * width && x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Both comparisons are strict, so a tie belongs to no colour. If two of the look's
            // colours are equal, neither gets any pixels.
            if (distance(p, colour) < distance(p, other1) && distance(p, colour) < distance(p, other2))
                mask.append(QPoint(x - position * width, y));
        }
    }
    return mask;
}

struct Colours
{
    QRgb lit, base, back;
    explicit Colours(const M_Degit &d)
        : lit(colourFromBgr(d.DegitForeColor()).rgb()), base(colourFromBgr(d.BaseForeColor()).rgb()),
          back(colourFromBgr(d.BackColor()).rgb()) {}
};

Mask litMask(const M_Degit &d, int position, int width)
{
    const Colours c(d);
    return maskAt(d.surface(), position, width, c.lit, c.base, c.back);
}

Mask baseMask(const M_Degit &d, int position, int width)
{
    const Colours c(d);
    return maskAt(d.surface(), position, width, c.base, c.lit, c.back);
}

const QString kCharacters = QStringLiteral("0123456789-");

// Reference masks of each character lit alone in a one-position control of the same look.
const QHash<QChar, Mask> &references(const M_Degit &like)
{
    // Masks are kept per look, since size, style and colours all change the pixels. A later insert
    // may move the entries, so a returned reference should be used before another look is asked
    // for.
    static QHash<QString, QHash<QChar, Mask>> cache;
    const QString key = QStringLiteral("%1/%2/%3/%4/%5")
                            .arg(like.DegitStyle()).arg(like.DegitSize())
                            .arg(like.BackColor()).arg(like.BaseForeColor()).arg(like.DegitForeColor());
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    QHash<QChar, Mask> masks;
    M_Degit one;
    one.setKeta(1);
    one.setDegitSize(like.DegitSize());
    one.setDegitStyle(like.DegitStyle());
    one.setBackColor(like.BackColor());
    one.setBaseForeColor(like.BaseForeColor());
    one.setDegitForeColor(like.DegitForeColor());
    one.setZeroMode(-1); // shows every value as it is
    const int width = M_Degit::sizeClass(like.DegitSize()).positionWidth;
    for (QChar c : kCharacters) {
        one.setValue(QString(c));
        masks.insert(c, litMask(one, 0, width));
    }
    // The unlit 8 in the base colour.
    one.setValue(QString());
    // A blank position has no lit pixels to compare, so it is known by its base colour pixels
    // instead.
    masks.insert(u' ', baseMask(one, 0, width));
    return *cache.insert(key, masks);
}

} // namespace

QString shownText(const M_Degit &degit)
{
    const QHash<QChar, Mask> &refs = references(degit);
    const int width = M_Degit::sizeClass(degit.DegitSize()).positionWidth;
    QString shown;
    for (int position = 0; position < degit.Keta(); ++position) {
        // Masks are relative to their position and gathered in the same scan order, so one taken
        // at position 3 can equal a reference drawn at position 0.
        const Mask lit = litMask(degit, position, width);
        QChar read = u'?';
        // Nothing lit counts as a space only if the unlit 8 is fully there; otherwise the position
        // stays '?'.
        if (lit.isEmpty()) {
            if (baseMask(degit, position, width) == refs.value(u' '))
                read = u' ';
        } else {
            for (QChar c : kCharacters) {
                if (refs.value(c) == lit)
                    read = c;
            }
        }
        shown += read;
    }
    return shown;
}
