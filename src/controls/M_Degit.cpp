/*
 * Turns a value and its format settings into a picture of segment digits and paints it on the
 * widget. DrawDegit freezes the lit text, the look and the widget's size in m_shown and marks the
 * kept pictures stale; compose later builds a picture from that snapshot alone, either from
 * SegmentFace's kept glyphs or by painting the shapes anew. Painting chooses between the
 * board-size picture and an enlarged glow one. Because the snapshot takes size(), a change of
 * digit count or digit size must resize before it draws. The setters of FillZero, ZeroMode and
 * Shift store without drawing, so their values show from the next DrawDegit on.
 */
#include "controls/M_Degit.h"

#include "controls/DegitText.h"
#include "controls/SegmentFace.h"
#include "platform/ResourceLibrary.h"
#include "platform_gui/Colour.h"

#include <QPainter>

#include <array>
#include <cmath>
#include <cstring>

namespace {

// The four classes: the named point size of the artwork's faces, and the position of
// SegmentFace (195/255/285/165 twips wide, 300/390/435/225 high).
M_Degit::SizeClass sizeClassOf(int degitSize, qreal pointSize)
{
    const QSize position = SegmentFace::positionSize(degitSize);
    return {pointSize, position.width(), position.height()};
}

// Copies `glyph` into `surface` with its left edge at `x`, cut at the surface's edges.
void blit(QImage &surface, int x, const QImage &glyph)
{
    // The glyph columns that fall inside the surface: on a surface 45 wide, a 13 wide glyph at x =
    // 39 gives from = 0 and to = 6, so its last seven columns are dropped.
    const int from = qMax(0, -x), to = qMin(glyph.width(), surface.width() - x);
    const int rows = qMin(glyph.height(), surface.height());
    if (to <= from)
        return;
    // Rows are copied as raw 32-bit pixels without conversion, so glyph and surface must share one
    // format; both are Format_RGB32 here.
    const size_t bytes = size_t(to - from) * sizeof(QRgb);
    for (int y = 0; y < rows; ++y) {
        std::memcpy(reinterpret_cast<QRgb *>(surface.scanLine(y)) + x + from,
                    reinterpret_cast<const QRgb *>(glyph.constScanLine(y)) + from, bytes);
    }
}

// Defaults of the saved properties, in saving order.
const M_Degit::SavedState &defaults()
{
    // writeProperties pairs these entries with its own array by index, so both must keep the same
    // order and length.
    static const M_Degit::SavedState list{
        {QStringLiteral("BaseForeColor"), QVariant(0x969696u)},
        {QStringLiteral("DegitForeColor"), QVariant(0x72D2F8u)},
        {QStringLiteral("FillZero"), QVariant(qint16(0))},
        {QStringLiteral("ZeroMode"), QVariant(qint16(0))},
        {QStringLiteral("Shift"), QVariant(qint16(0))},
        {QStringLiteral("Keta"), QVariant(qint16(4))},
        {QStringLiteral("DegitSize"), QVariant(qint16(0))},
        {QStringLiteral("DegitStyle"), QVariant(qint16(0))},
        {QStringLiteral("Value"), QVariant(0)},
        {QStringLiteral("UserSet"), QVariant(true)},
        {QStringLiteral("BackColor"), QVariant(0x808080u)},
    };
    return list;
}

// A saved value equals its default when both are the same number (or flag); a text
// never equals a numeric default, so the text "0" is kept as text.
bool sameAsDefault(const QVariant &value, const QVariant &fallback)
{
    if (value.typeId() == QMetaType::QString)
        return false;
    if (fallback.typeId() == QMetaType::Bool)
        return value.typeId() == QMetaType::Bool && value.toBool() == fallback.toBool();
    // A value that DegitText gives no number for counts as different from the default and is
    // therefore saved.
    const std::optional<double> n = DegitText::numeric(value);
    return n && *n == fallback.toDouble();
}

} // namespace

const M_Degit::SizeClass &M_Degit::sizeClass(int degitSize)
{
    static const std::array<SizeClass, 4> classes{
        sizeClassOf(0, 18), sizeClassOf(1, 24), sizeClassOf(2, 27), sizeClassOf(3, 14)};
    return classes[degitSize >= 1 && degitSize <= 3 ? size_t(degitSize) : 0];
}

QString M_Degit::faceName(int degitStyle)
{
    switch (degitStyle) {
    case 1: return QStringLiteral("M_DegitB");
    case 2: return QStringLiteral("M_DegitC");
    default: return QStringLiteral("M_DegitA");
    }
}

M_Degit::M_Degit(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the widget before a paint, so the picture has to cover it; compose fills
    // its whole surface with the back colour first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resizeToKeta();
    DrawDegit();
}

int M_Degit::ShowSetDlg()
{
    // The dialog's values are taken as they come back, without the setters' rules.
    const int result = Call_dlg100(this, m_keta, m_zeroMode, m_shift, m_fillZero);
    DrawDegit();
    return result;
}

void M_Degit::setBaseForeColor(quint32 colour)
{
    m_baseForeColor = colour;
    DrawDegit();
}

void M_Degit::setDegitForeColor(quint32 colour)
{
    m_degitForeColor = colour;
    DrawDegit();
}

void M_Degit::setFillZero(qint16 value)
{
    // The limit is the digit count at this moment: with Keta 4, a 6 becomes 4. Keta should
    // therefore be set first, as a later setKeta does not limit the stored value again.
    m_fillZero = qMin(value, m_keta);
}

void M_Degit::setZeroMode(qint16 value)
{
    m_zeroMode = value >= 4 ? 0 : value;
}

void M_Degit::setShift(qint16 value)
{
    // Keeps the shift within 0 to Keta - 1: with Keta 4, a 7 becomes 3 and a -2 becomes 0.
    m_shift = qMax<qint16>(qMin<qint16>(value, m_keta - 1), 0);
}

void M_Degit::setKeta(qint16 value)
{
    m_keta = (value < 1 || value > 15) ? 4 : value;
    resizeToKeta();
    DrawDegit();
}

void M_Degit::setDegitSize(qint16 value)
{
    m_degitSize = (value >= 1 && value <= 3) ? value : 0;
    resizeToKeta();
    DrawDegit();
}

void M_Degit::setDegitStyle(qint16 value)
{
    // Kept as given, even when out of range; faceName and SegmentFace both treat anything but 1
    // and 2 as the first face.
    m_degitStyle = value;
    DrawDegit();
}

void M_Degit::setValue(const QVariant &value)
{
    m_value = value;
    DrawDegit();
}

void M_Degit::setBackColor(quint32 colour)
{
    m_backColor = colour;
    DrawDegit();
}

void M_Degit::ResetDegit(bool lampTest)
{
    // DrawDegit reads the format from the members, so they are zeroed while setValue draws;
    // otherwise zero filling or shifting could alter the blank or the row of eights. Restoring
    // them draws nothing, so the result stays on show until the next drawing. The former value is
    // not restored: after a lamp test with Keta 4, Value() returns the text "8888".
    const qint16 shift = m_shift, zeroMode = m_zeroMode, fillZero = m_fillZero;
    m_shift = m_zeroMode = m_fillZero = 0;
    setValue(lampTest ? QString(m_keta, u'8') : QString());
    m_shift = shift;
    m_zeroMode = zeroMode;
    m_fillZero = fillZero;
}

M_Degit::SavedState M_Degit::writeProperties() const
{
    // Same order as defaults(), which supplies the key and the default for each index.
    const std::array<QVariant, 11> current{
        QVariant(m_baseForeColor), QVariant(m_degitForeColor), QVariant(m_fillZero),
        QVariant(m_zeroMode),      QVariant(m_shift),          QVariant(m_keta),
        QVariant(m_degitSize),     QVariant(m_degitStyle),     m_value,
        QVariant(m_userSet),       QVariant(m_backColor),
    };
    SavedState out;
    for (size_t i = 0; i < current.size(); ++i) {
        const auto &[key, fallback] = defaults()[qsizetype(i)];
        if (!sameAsDefault(current[i], fallback))
            out.append({key, current[i]});
    }
    return out;
}

void M_Degit::readProperties(const SavedState &state)
{
    // The first saved entry with the key wins over later duplicates, then the default applies; a
    // key found in neither list gives an invalid QVariant.
    auto stored = [&state](const QString &key) {
        for (const auto &[k, v] : state) {
            if (k == key)
                return v;
        }
        for (const auto &[k, v] : defaults()) {
            if (k == key)
                return v;
        }
        return QVariant();
    };
    auto int16 = [&](const char *key) { return qint16(stored(QLatin1String(key)).toInt()); };
    // Read through 64 bits, since a quint32 above 0x7FFFFFFF does not fit an int.
    auto colour = [&](const char *key) { return quint32(stored(QLatin1String(key)).toLongLong()); };
    m_baseForeColor = colour("BaseForeColor");
    m_degitForeColor = colour("DegitForeColor");
    m_fillZero = int16("FillZero");
    m_zeroMode = int16("ZeroMode");
    m_shift = int16("Shift");
    m_keta = int16("Keta");
    m_degitSize = int16("DegitSize");
    m_degitStyle = int16("DegitStyle");
    m_value = stored(QStringLiteral("Value"));
    m_userSet = stored(QStringLiteral("UserSet")).toBool();
    m_backColor = colour("BackColor");
}

void M_Degit::resizeToKeta()
{
    const SizeClass &size = sizeClass(m_degitSize);
    // Four digits of class 0 make the widget 4 * 13 = 52 pixels wide and 20 high.
    resize(size.positionWidth * m_keta, size.height);
}

void M_Degit::DrawDegit()
{
    m_shown = {DegitText::litText(m_value, m_zeroMode, m_fillZero, m_shift, m_keta),
               m_keta, m_degitStyle, m_degitSize, m_backColor, m_baseForeColor, m_degitForeColor,
               size()};
    // Nothing is composed yet: several property changes in a row cost one composition, at the next
    // call of surface().
    m_dirty = true;
    update();
}

QImage M_Degit::compose(bool fromCache, qreal scale) const
{
    const Shown &s = m_shown;
    const bool glow = scale > 1;
    QImage surface(glow ? LedLook::scaledSize(s.size, scale) : s.size, QImage::Format_RGB32);
    surface.fill(colourFromBgr(s.back));
    const SegmentFace::Look look{s.style, s.degitSize, s.back, s.base, s.litColour};
    const int width = SegmentFace::positionSize(s.degitSize).width();

    // Every position shows an unlit 8 (positions past the surface are not drawn); the lit
    // characters end at the right edge, one per position, and a space lights nothing.
    const int positions = qMin(s.keta, (s.size.width() + width - 1) / width);
    // The position of the first lit character. On 52 pixels with "12" it is 52 / 13 - 2 = 2, so
    // positions 2 and 3 light up. With five characters it is -1, and the leftmost character is
    // dropped.
    const int first = s.size.width() / width - int(s.lit.size());
    QPainter painter;
    // Begun just for fresh drawing; the cached branches write straight into the scan lines and
    // need no painter. Its scale lets the glyph functions go on working in board pixels.
    if (!fromCache) {
        painter.begin(&surface);
        if (glow)
            painter.scale(scale, scale);
    }
    for (int i = 0; i < positions; ++i) {
        const int j = i - first;
        const QChar c = j >= 0 && j < s.lit.size() ? s.lit[j] : QChar(u' ');
        if (glow && fromCache) {
            // The position's first column: the first pixel whose middle lies in it.
            const qreal left = i * width * scale;
            // The remainder, between -0.5 and 0.5, goes to the glyph as its phase, so that
            // neighbours meet without gap or overlap at uneven scales. At 1.5 with 13 wide
            // positions, the second starts at 19.5: column 19, phase 0.5, and a glyph 20 wide. The
            // third then starts at column 39.
            const int column = int(std::ceil(left - 0.5));
            blit(surface, column, SegmentFace::glowingGlyph(look, c, scale, left - column));
        } else if (glow) {
            SegmentFace::paintGlowingGlyph(painter, look, c, QPoint(i * width, 0));
        } else if (fromCache) {
            blit(surface, i * width, SegmentFace::glyph(look, c));
        } else {
            SegmentFace::paintGlyph(painter, look, c, QPoint(i * width, 0));
        }
    }
    return surface;
}

const QImage &M_Degit::surface() const
{
    // Dropping the glow picture here makes glowSurface rebuild it even when its scale is
    // unchanged. The returned reference is to the member, whose content the next drawing replaces.
    if (m_dirty) {
        m_surface = compose(true);
        m_glow = QImage();
        m_dirty = false;
    }
    return m_surface;
}

QImage M_Degit::drawnFresh() const
{
    return compose(false);
}

const QImage &M_Degit::glowSurface(qreal scale) const
{
    surface(); // a change since the last drawing drops the glow picture too
    // One glow picture is kept, for the last scale asked for, so alternating between two scales
    // composes it every time.
    if (m_glow.isNull() || m_glowScale != scale) {
        m_glow = compose(true, scale);
        m_glowScale = scale;
    }
    return m_glow;
}

QImage M_Degit::glowDrawnFresh(qreal scale) const
{
    return compose(false, scale);
}

void M_Degit::setLedDrawing(LedDrawing drawing)
{
    // Both kept pictures stay valid, because they do not depend on this choice; a repaint is
    // enough to switch between them.
    m_ledDrawing = drawing;
    update();
}

void M_Degit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // lightsScale gives 1 for the pixel look and for glow below its least scale, so those cases
    // paint the board-size picture and leave any enlarging to the painter. The source rectangle
    // uses the snapshot's size, which is the size the picture was composed for.
    if (const qreal scale = LedLook::lightsScale(p, m_ledDrawing); scale > 1)
        LedLook::drawEnlarged(p, QPoint(), glowSurface(scale), QRect(QPoint(), m_shown.size), scale);
    else
        p.drawImage(0, 0, surface());
}

void M_Degit::mouseDoubleClickEvent(QMouseEvent *)
{
    // The base handler is not called; QWidget's own would treat the double click as another mouse
    // press.
    Q_EMIT DblClick();
}
