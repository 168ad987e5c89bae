#include "ticket/TicketPlugin.h"

#include "platform/BoundedFile.h"
#include "platform/Faces.h"
#include "ticket/TicketBarcode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <cmath>
#include <initializer_list>
#include <span>

using namespace TicketPluginLimits;

namespace {

// Thrown inside the reader at the first broken rule; the reader answers "not a plug-in".
struct Invalid
{
};

[[noreturn]] void invalid()
{
    throw Invalid{};
}

void onlyKeys(const QJsonObject &object, std::span<const char16_t *const> allowed)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char16_t *key : allowed)
            known = known || it.key() == QStringView(key);
        if (!known)
            invalid();
    }
}

void onlyKeys(const QJsonObject &object, std::initializer_list<const char16_t *> allowed)
{
    onlyKeys(object, std::span<const char16_t *const>(allowed.begin(), allowed.size()));
}

QJsonObject object(const QJsonValue &v)
{
    if (!v.isObject())
        invalid();
    return v.toObject();
}

qreal number(const QJsonValue &v, qreal min, qreal max)
{
    if (!v.isDouble())
        invalid();
    const double d = v.toDouble();
    if (!std::isfinite(d) || d < min || d > max)
        invalid();
    return d;
}

qint32 integer(const QJsonValue &v, qint32 min, qint32 max)
{
    const qreal d = number(v, min, max);
    if (d != std::trunc(d))
        invalid();
    return qint32(d);
}

QString string(const QJsonValue &v, int maxLength, bool allowEmpty = true)
{
    if (!v.isString())
        invalid();
    QString s = v.toString();
    if (s.size() > maxLength || (!allowEmpty && s.isEmpty()))
        invalid();
    return s;
}

// One of `names`; its position in the list.
template <size_t N>
int choice(const QJsonValue &v, const char16_t *const (&names)[N])
{
    const QString s = string(v, 32);
    for (size_t i = 0; i < N; ++i)
        if (s == QStringView(names[i]))
            return int(i);
    invalid();
}

QColor colour(const QJsonValue &v)
{
    const QString s = string(v, 7);
    if (s.size() != 7 || s[0] != u'#')
        invalid();
    uint rgb = 0;
    for (QChar c : QStringView(s).mid(1)) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (digit < 0)
            invalid();
        rgb = rgb * 16 + uint(digit);
    }
    return QColor::fromRgb(QRgb(0xFF000000u | rgb));
}

TicketTemplate::Template textTemplate(const QJsonValue &v)
{
    const auto parsed = TicketTemplate::parse(string(v, kMaxTextLength));
    if (!parsed)
        invalid();
    return *parsed;
}

QJsonArray array(const QJsonValue &v, qsizetype maxSize)
{
    if (!v.isArray())
        invalid();
    QJsonArray a = v.toArray();
    if (a.size() > maxSize)
        invalid();
    return a;
}

QPointF point(const QJsonValue &v)
{
    const QJsonArray a = array(v, 2);
    if (a.size() != 2)
        invalid();
    return {number(a[0], 0, kMaxCoordinate), number(a[1], 0, kMaxCoordinate)};
}

QRectF rect(const QJsonValue &v)
{
    const QJsonArray a = array(v, 4);
    if (a.size() != 4)
        invalid();
    const QRectF r(number(a[0], 0, kMaxCoordinate), number(a[1], 0, kMaxCoordinate),
                   number(a[2], 0, kMaxCoordinate), number(a[3], 0, kMaxCoordinate));
    if (r.isEmpty())
        invalid();
    return r;
}

// The faces a plug-in may name, as the program's face names; the face table finds the
// installed faces that draw them. The first is the default.
struct Face
{
    const char16_t *name;
    const char16_t *faceName;
};
constexpr Face kFaces[] = {
    {u"gothic", u"ＭＳ ゴシック"}, {u"pgothic", u"ＭＳ Ｐゴシック"}, {u"mincho", u"ＭＳ 明朝"},
    {u"pmincho", u"ＭＳ Ｐ明朝"},  {u"segment", u"M_DegitA"},
};

QString family(const Face &face)
{
    return Faces::family(QString::fromUtf16(face.faceName));
}

QString family(const QJsonValue &v)
{
    const QString name = string(v, 32);
    for (const Face &f : kFaces)
        if (name == QStringView(f.name))
            return family(f);
    invalid();
}

int weight(const QJsonValue &v)
{
    if (v.isString())
        return choice(v, {u"normal", u"bold"}) == 0 ? 400 : 700;
    const qint32 w = integer(v, 100, 900);
    if (w % 100 != 0)
        invalid();
    return w;
}

// The keys of the description, in the order of its fields.
constexpr const char16_t *kInfoKeys[PlgInfo::FieldCount] = {
    u"id",           u"previewWidth",    u"previewHeight",      u"printsDate",
    u"printsTime",   u"printsRoute",     u"printsStopName",     u"printsBarcode",
    u"barcodeCount", u"maxRoute",        u"barcodeRouteScheme", u"stopRangeFirst",
    u"stopRangeLast", u"companySwitch",
};

struct Range
{
    qint32 min, max;
};
constexpr Range kInfoRanges[PlgInfo::FieldCount] = {
    {INT32_MIN, INT32_MAX},
    {kMinPreviewTwips, kMaxPreviewTwips},
    {kMinPreviewTwips, kMaxPreviewTwips},
    {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1},
    {0, 16},    // barcodes
    {0, 99999}, // route numbers are at most five digits
    {0, 1},
    {0, 999}, {0, 999},
    {0, 255},
};

PlgInfo info(const QJsonValue &v)
{
    const QJsonObject o = object(v);
    onlyKeys(o, kInfoKeys);
    PlgInfo out;
    for (int i = 0; i < PlgInfo::FieldCount; ++i) {
        const QJsonValue value = o.value(QString::fromUtf16(kInfoKeys[i]));
        const bool required = i == PlgInfo::PreviewWidth || i == PlgInfo::PreviewHeight;
        if (value.isUndefined()) {
            if (required)
                invalid();
            continue;
        }
        out[i] = integer(value, kInfoRanges[i].min, kInfoRanges[i].max);
    }
    if (out[PlgInfo::StopRangeFirst] > out[PlgInfo::StopRangeLast])
        invalid();
    return out;
}

// An optional key: `read` runs only when the key is present.
template <typename Read>
void optional(const QJsonObject &o, const char16_t *key, Read read)
{
    const QJsonValue v = o.value(QString::fromUtf16(key));
    if (!v.isUndefined())
        read(v);
}

QJsonValue required(const QJsonObject &o, const char16_t *key)
{
    const QJsonValue v = o.value(QString::fromUtf16(key));
    if (v.isUndefined())
        invalid();
    return v;
}

TicketElement element(const QJsonValue &v)
{
    const QJsonObject o = object(v);
    TicketElement e;
    e.kind = TicketElement::Kind(choice(required(o, u"type"), {u"line", u"box", u"text", u"barcode"}));
    optional(o, u"colour", [&](const QJsonValue &c) { e.colour = colour(c); });
    switch (e.kind) {
    case TicketElement::Kind::Line:
        onlyKeys(o, {u"type", u"colour", u"from", u"to", u"width", u"style"});
        e.from = point(required(o, u"from"));
        e.to = point(required(o, u"to"));
        optional(o, u"width", [&](const QJsonValue &w) { e.lineWidth = number(w, 0.5, 20); });
        optional(o, u"style", [&](const QJsonValue &s) {
            constexpr Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine};
            e.lineStyle = styles[choice(s, {u"solid", u"dash", u"dot"})];
        });
        break;
    case TicketElement::Kind::Box:
        onlyKeys(o, {u"type", u"colour", u"rect", u"width", u"fill", u"radius"});
        e.rect = rect(required(o, u"rect"));
        optional(o, u"width", [&](const QJsonValue &w) { e.lineWidth = number(w, 0, 20); });
        optional(o, u"fill", [&](const QJsonValue &f) { e.fill = colour(f); });
        optional(o, u"radius", [&](const QJsonValue &r) { e.radius = number(r, 0, 100); });
        break;
    case TicketElement::Kind::Text:
        onlyKeys(o, {u"type", u"colour", u"rect", u"text", u"face", u"size", u"weight", u"align"});
        e.rect = rect(required(o, u"rect"));
        e.text = textTemplate(required(o, u"text"));
        e.family = family(kFaces[0]);
        optional(o, u"face", [&](const QJsonValue &f) { e.family = family(f); });
        optional(o, u"size", [&](const QJsonValue &s) { e.pixelSize = integer(s, 4, 200); });
        optional(o, u"weight", [&](const QJsonValue &w) { e.weight = weight(w); });
        optional(o, u"align", [&](const QJsonValue &a) {
            e.align = TicketElement::Align(choice(a, {u"left", u"center", u"right"}));
        });
        break;
    case TicketElement::Kind::Barcode: {
        onlyKeys(o, {u"type", u"colour", u"rect", u"symbology", u"data"});
        e.rect = rect(required(o, u"rect"));
        const auto id = TicketBarcode::symbology(string(required(o, u"symbology"), 32));
        if (!id)
            invalid();
        e.symbology = *id;
        e.text = textTemplate(required(o, u"data"));
        if (e.text.isEmpty())
            invalid();
        break;
    }
    }
    return e;
}

TicketPlugin plugin(const QJsonObject &o)
{
    onlyKeys(o, {u"format", u"version", u"info", u"comment", u"companies", u"background",
                 u"elements"});
    if (string(required(o, u"format"), 32) != u"fb207-ticket" || integer(required(o, u"version"), 1, 1) != 1)
        invalid();
    TicketPlugin p;
    p.info = info(required(o, u"info"));
    optional(o, u"comment", [&](const QJsonValue &c) { p.comment = string(c, kMaxCommentLength); });
    optional(o, u"companies", [&](const QJsonValue &c) {
        for (const QJsonValue name : array(c, kMaxCompanies))
            p.companies.append(string(name, kMaxCompanyLength, false));
    });
    if (p.info[PlgInfo::CompanySwitch] >= 1 && p.companies.isEmpty())
        invalid();
    optional(o, u"background", [&](const QJsonValue &b) { p.background = colour(b); });
    for (const QJsonValue e : array(required(o, u"elements"), kMaxElements))
        p.elements.append(element(e));
    return p;
}

} // namespace

std::optional<TicketPlugin> readTicketPlugin(const QByteArray &bytes)
{
    if (bytes.size() > kMaxFileBytes)
        return std::nullopt;
    QByteArray text = bytes;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    // Qt's JSON reader replaces broken UTF-8; a plug-in must be clean UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)utf8.decode(text);
    if (utf8.hasError())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    try {
        return plugin(doc.object());
    } catch (const Invalid &) {
        return std::nullopt;
    }
}

std::optional<TicketPlugin> loadTicketPlugin(const QString &path)
{
    const BoundedFile file = readBoundedFile(path, kMaxFileBytes);
    if (file.status != BoundedFile::Status::Ok)
        return std::nullopt;
    return readTicketPlugin(file.bytes);
}
