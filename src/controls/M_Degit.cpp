#include "controls/M_Degit.h"

#include "controls/DegitText.h"
#include "platform/Colour.h"
#include "platform/Faces.h"
#include "platform/ResourceLibrary.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <array>

namespace {

// Sizes of the four classes: 195/255/285/165 twips per position, 300/390/435/225 high.
constexpr std::array<M_Degit::SizeClass, 4> kSizeClasses{{
    {18, 13, 20},
    {24, 17, 26},
    {27, 19, 29},
    {14, 11, 15},
}};

// The segment faces have their own proportions, so the named point size of a class does
// not make a glyph one position wide. Pick the largest pixel size whose 8 still fits the
// position and the height; the glyph is then centred in its position.
struct GlyphFit
{
    QFont font;
    qreal advance; // of the 8, which every digit shares
    int baseline;
};

const GlyphFit &glyphFit(int degitStyle, int degitSize)
{
    static QHash<int, GlyphFit> cache;
    const int style = degitStyle == 1 || degitStyle == 2 ? degitStyle : 0;
    const int key = style * 16 + degitSize;
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;

    const M_Degit::SizeClass &size = M_Degit::sizeClass(degitSize);
    GlyphFit fit{Faces::pixelFont(M_Degit::faceName(style), 6, true), 0, size.height};
    for (int px = 6; px <= size.height; ++px) {
        const QFont f = Faces::pixelFont(M_Degit::faceName(style), px, true);
        const QFontMetricsF m(f);
        const qreal advance = m.horizontalAdvance(u'8');
        if (advance > size.positionWidth + 0.25 || m.ascent() > size.height)
            break;
        fit.font = f;
        fit.advance = advance;
        // Centre the height of the 8 (its ascent; the faces have no descent) in the row.
        fit.baseline = qRound((size.height + m.ascent()) / 2);
    }
    return *cache.insert(key, fit);
}

// Defaults of the saved properties, in saving order.
const M_Degit::SavedState &defaults()
{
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
    const std::optional<double> n = DegitText::numeric(value);
    return n && *n == fallback.toDouble();
}

} // namespace

const M_Degit::SizeClass &M_Degit::sizeClass(int degitSize)
{
    return kSizeClasses[degitSize >= 1 && degitSize <= 3 ? size_t(degitSize) : 0];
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
    m_fillZero = qMin(value, m_keta);
}

void M_Degit::setZeroMode(qint16 value)
{
    m_zeroMode = value >= 4 ? 0 : value;
}

void M_Degit::setShift(qint16 value)
{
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
    const qint16 shift = m_shift, zeroMode = m_zeroMode, fillZero = m_fillZero;
    m_shift = m_zeroMode = m_fillZero = 0;
    setValue(lampTest ? QString(m_keta, u'8') : QString());
    m_shift = shift;
    m_zeroMode = zeroMode;
    m_fillZero = fillZero;
}

M_Degit::SavedState M_Degit::writeProperties() const
{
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
    resize(size.positionWidth * m_keta, size.height);
}

void M_Degit::DrawDegit()
{
    if (m_surface.size() != size())
        m_surface = QImage(size(), QImage::Format_RGB32);
    m_surface.fill(colourFromBgr(m_backColor));

    const SizeClass &size = sizeClass(m_degitSize);
    const GlyphFit &fit = glyphFit(m_degitStyle, m_degitSize);
    const int width = size.positionWidth;
    const QString lit = DegitText::litText(m_value, m_zeroMode, m_fillZero, m_shift, m_keta);

    QPainter p(&m_surface);
    p.setFont(fit.font);
    const QFontMetricsF metrics(fit.font);
    auto drawAt = [&](int position, QChar c) {
        // Whole pixels keep every position's glyph identical and crisp.
        const int x = position * width + qRound((width - metrics.horizontalAdvance(c)) / 2);
        p.drawText(QPoint(x, fit.baseline), QString(c));
    };

    // Every position shows an unlit 8 (positions past the surface are not drawn).
    const int positions = qMin<int>(m_keta, (m_surface.width() + width - 1) / width);
    p.setPen(colourFromBgr(m_baseForeColor));
    for (int i = 0; i < positions; ++i)
        drawAt(i, u'8');

    // The lit characters end at the right edge, one per position; a space lights nothing.
    p.setPen(colourFromBgr(m_degitForeColor));
    const int first = m_surface.width() / width - int(lit.size());
    for (int j = 0; j < lit.size(); ++j) {
        if (lit[j] != u' ' && first + j >= 0)
            drawAt(first + j, lit[j]);
    }
    p.end();
    update();
}

void M_Degit::paintEvent(QPaintEvent *)
{
    QPainter(this).drawImage(0, 0, m_surface);
}

void M_Degit::mouseDoubleClickEvent(QMouseEvent *)
{
    Q_EMIT DblClick();
}
