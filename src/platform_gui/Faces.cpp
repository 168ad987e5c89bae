#include "platform_gui/Faces.h"

#include <QWidget>

#include <array>
#include <utility>

namespace {

// Face names of the artwork -> installed families (Debian: fonts-dseg, fonts-ipafont-*).
// The segment faces are monospaced. The ticket numbers are full-width digits; IPA P Gothic
// draws them narrow, so two-digit numbers stay compact as on a real board.
constexpr std::array<std::pair<const char16_t *, const char16_t *>, 8> kFaces{{
    {u"M_DegitA", u"DSEG7 Classic"},
    {u"M_DegitB", u"DSEG7 Modern"},
    {u"M_DegitC", u"DSEG14 Classic"},
    {u"M_NumC2", u"IPAPGothic"},
    {u"ＭＳ ゴシック", u"IPAGothic"},
    {u"ＭＳ 明朝", u"IPAMincho"},
    {u"ＭＳ Ｐゴシック", u"IPAPGothic"},
    {u"ＭＳ Ｐ明朝", u"IPAPMincho"},
}};

const char kFaceProperty[] = "fb207FaceName";

QFont baseFont(const QString &faceName, bool bold)
{
    QFont f(Faces::family(faceName));
    f.setBold(bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    f.setKerning(false);
    return f;
}

} // namespace

namespace Faces {

QString family(const QString &faceName)
{
    for (const auto &[name, installed] : kFaces) {
        if (faceName == QStringView(name))
            return QString::fromUtf16(installed);
    }
    return faceName;
}

QFont font(const QString &faceName, qreal pointSize, bool bold)
{
    QFont f = baseFont(faceName, bold);
    f.setPointSizeF(pointSize);
    return f;
}

QFont pixelFont(const QString &faceName, int pixelSize, bool bold)
{
    QFont f = baseFont(faceName, bold);
    f.setPixelSize(pixelSize);
    return f;
}

void apply(QWidget *widget, const QString &name, qreal pointSize, bool bold)
{
    widget->setFont(font(name, pointSize, bold));
    widget->setProperty(kFaceProperty, name);
}

QString faceName(const QWidget *widget)
{
    return widget->property(kFaceProperty).toString();
}

} // namespace Faces
