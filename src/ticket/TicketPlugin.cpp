/*
 * Turns the JSON of a ticket plug-in into a TicketPlugin, checking each value as it is read. Both
 * entry points hand the same function, plugin, to a JsonRules reader, so bytes and files obey the
 * same rules. From there control goes down through info and element to small readers for colours,
 * points, rectangles, faces and weights. A broken rule ends in invalid, which must not return, as
 * the code after it relies on the value being good. The at calls around nested values supply the
 * place named in the refusal.
 */
#include "ticket/TicketPlugin.h"

#include "platform/JsonRules.h"
#include "platform_gui/Faces.h"
#include "ticket/TicketBarcode.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace JsonRules;
using namespace TicketPluginLimits;

namespace {

// Builds the number one hex digit at a time, in either case: in "#1a2b3c" the digits 1 and a give
// 1 * 16 + 10 = 26, which is 0x1a, and so on to 0x1a2b3c. The alpha byte is then set to FF, so a
// plug-in's colours are opaque.
QColor colour(const QJsonValue &v)
{
    const QString s = string(v, 7);
    const QString notAColour = QStringLiteral("「%1」は #rrggbb の色ではありません").arg(s);
    if (s.size() != 7 || s[0] != u'#')
        invalid(notAColour);
    uint rgb = 0;
    for (QChar c : QStringView(s).mid(1)) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (digit < 0)
            invalid(notAColour);
        rgb = rgb * 16 + uint(digit);
    }
    return QColor::fromRgb(QRgb(0xFF000000u | rgb));
}

// Parses the template while the file is read, so a mistake in it refuses the plug-in instead of
// turning up at drawing time. Serves both printed text and barcode data.
TicketTemplate::Template textTemplate(const QJsonValue &v)
{
    const QString text = string(v, kMaxTextLength);
    const auto parsed = TicketTemplate::parse(text);
    if (!parsed)
        invalid(QStringLiteral("「%1」は差し込みの書き方が不正です").arg(text));
    return *parsed;
}

QPointF point(const QJsonValue &v)
{
    const QJsonArray a = array(v, 2);
    // The 2 given to array is a limit; this test also catches a point with too few numbers, before
    // a[0] and a[1] are read.
    if (a.size() != 2)
        invalid(QStringLiteral("点は [x, y] の 2 個の数です"));
    return {at(QStringLiteral("[0]"), [&] { return number(a[0], 0, kMaxCoordinate); }),
            at(QStringLiteral("[1]"), [&] { return number(a[1], 0, kMaxCoordinate); })};
}

QRectF rect(const QJsonValue &v)
{
    const QJsonArray a = array(v, 4);
    if (a.size() != 4)
        invalid(QStringLiteral("四角は [x, y, 幅, 高さ] の 4 個の数です"));
    qreal n[4];
    // Each number is held to 0..1000 by itself, not the sums: x = 900 with a width of 300 passes,
    // though the right edge lies at 1200.
    for (int i = 0; i < 4; ++i)
        n[i] = at(QStringLiteral("[%1]").arg(i), [&] { return number(a[i], 0, kMaxCoordinate); });
    const QRectF r(n[0], n[1], n[2], n[3]);
    if (r.isEmpty())
        invalid(QStringLiteral("幅か高さが 0 です"));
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

// The known names are gathered during the search, so by the time the refusal is reached the list
// holds the whole table.
QString family(const QJsonValue &v)
{
    const QString name = string(v, 32);
    QStringList known;
    for (const Face &f : kFaces) {
        if (name == QStringView(f.name))
            return family(f);
        known << QString::fromUtf16(f.name);
    }
    invalid(QStringLiteral("「%1」は %2 のどれでもありません").arg(name, known.join(QStringLiteral(", "))));
}

// Accepts a word or a number: "bold" is choice 1 and gives 700, 300 is taken as it is, and 650 is
// refused because it leaves 50 when divided by 100.
int weight(const QJsonValue &v)
{
    if (v.isString())
        return choice(v, {u"normal", u"bold"}) == 0 ? 400 : 700;
    const qint32 w = integer(v, 100, 900);
    if (w % 100 != 0)
        invalid(QStringLiteral("%1 は 100 の倍数ではありません").arg(w));
    return w;
}

// The keys of the description, in the order of its fields.
constexpr const char16_t *kInfoKeys[PlgInfo::FieldCount] = {
    u"id",           u"previewWidth",    u"previewHeight",      u"printsDate",
    u"printsTime",   u"printsRoute",     u"printsStopName",     u"printsBarcode",
    u"barcodeCount", u"maxRoute",        u"barcodeRouteScheme", u"stopRangeFirst",
    u"stopRangeLast", u"companySwitch",
};

// Indexed by PlgInfo::Field, like kInfoKeys. A new or moved field has to change in the enum and
// both tables at once, or a value is checked against another key's range.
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
        const QString key = QString::fromUtf16(kInfoKeys[i]);
        // A missing key leaves its field at 0. The two preview sizes cannot do that, as 0 lies
        // below their minimum, so they are required.
        if (value.isUndefined()) {
            if (required)
                invalid(QStringLiteral("キー「%1」がありません").arg(key));
            continue;
        }
        out[i] = at(key, [&] { return integer(value, kInfoRanges[i].min, kInfoRanges[i].max); });
    }
    // Compared after the loop, when defaults count too: stopRangeFirst 5 without stopRangeLast is
    // 5 against 0 and is refused.
    if (out[PlgInfo::StopRangeFirst] > out[PlgInfo::StopRangeLast])
        invalid(QStringLiteral("stopRangeFirst %1 が stopRangeLast %2 より大きいです")
                    .arg(out[PlgInfo::StopRangeFirst])
                    .arg(out[PlgInfo::StopRangeLast]));
    return out;
}

TicketElement element(const QJsonValue &v)
{
    const QJsonObject o = object(v);
    TicketElement e;
    // The position in the list becomes the enum value, so the names must stay in the order of
    // TicketElement::Kind. The alignment names below depend on TicketElement::Align in the same
    // way.
    e.kind = TicketElement::Kind(
        req(o, u"type", [](const QJsonValue &t) { return choice(t, {u"line", u"box", u"text", u"barcode"}); }));
    optional(o, u"colour", [&](const QJsonValue &c) { e.colour = colour(c); });
    switch (e.kind) {
    case TicketElement::Kind::Line:
        // The allowed keys differ by kind, so a key that belongs to another kind, such as "rect"
        // on a line, is refused rather than ignored.
        onlyKeys(o, {u"type", u"colour", u"from", u"to", u"width", u"style"});
        e.from = req(o, u"from", point);
        e.to = req(o, u"to", point);
        optional(o, u"width", [&](const QJsonValue &w) { e.lineWidth = number(w, 0.5, 20); });
        optional(o, u"style", [&](const QJsonValue &s) {
            constexpr Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine};
            e.lineStyle = styles[choice(s, {u"solid", u"dash", u"dot"})];
        });
        break;
    case TicketElement::Kind::Box:
        onlyKeys(o, {u"type", u"colour", u"rect", u"width", u"fill", u"radius"});
        e.rect = req(o, u"rect", rect);
        // Unlike a line, a box may have width 0, which means no outline.
        optional(o, u"width", [&](const QJsonValue &w) { e.lineWidth = number(w, 0, 20); });
        optional(o, u"fill", [&](const QJsonValue &f) { e.fill = colour(f); });
        optional(o, u"radius", [&](const QJsonValue &r) { e.radius = number(r, 0, 100); });
        break;
    case TicketElement::Kind::Text:
        onlyKeys(o, {u"type", u"colour", u"rect", u"text", u"face", u"size", u"weight", u"align"});
        e.rect = req(o, u"rect", rect);
        e.text = req(o, u"text", textTemplate);
        // The default face goes in first, so that a "face" key can replace it.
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
        e.rect = req(o, u"rect", rect);
        e.symbology = req(o, u"symbology", [](const QJsonValue &name) {
            const QString text = string(name, 32);
            const auto id = TicketBarcode::symbology(text);
            if (!id)
                invalid(QStringLiteral("「%1」は知らないバーコードの種類です").arg(text));
            return *id;
        });
        // Barcode data shares the text field with printed text. An empty template is refused here,
        // since TicketBarcode::draw paints nothing for empty data.
        e.text = req(o, u"data", [](const QJsonValue &data) {
            const TicketTemplate::Template parsed = textTemplate(data);
            if (parsed.isEmpty())
                invalid(QStringLiteral("空です"));
            return parsed;
        });
        break;
    }
    }
    return e;
}

TicketPlugin plugin(const QJsonObject &o)
{
    onlyKeys(o, {u"format", u"version", u"info", u"comment", u"companies", u"background",
                 u"elements"});
    formatAndVersion(o, QStringLiteral("fb207-ticket"), 1);
    TicketPlugin p;
    p.info = req(o, u"info", info);
    optional(o, u"comment", [&](const QJsonValue &c) { p.comment = string(c, kMaxCommentLength); });
    optional(o, u"companies", [&](const QJsonValue &c) {
        const QJsonArray names = array(c, kMaxCompanies);
        for (qsizetype i = 0; i < names.size(); ++i)
            p.companies.append(at(QStringLiteral("[%1]").arg(i),
                                  [&] { return string(names[i], kMaxCompanyLength, false); }));
    });
    // Can only be tested once both keys are read. The reverse is allowed: companies may be listed
    // while companySwitch is 0.
    if (p.info[PlgInfo::CompanySwitch] >= 1 && p.companies.isEmpty())
        invalid(QStringLiteral("info.companySwitch があるのに companies がありません"));
    optional(o, u"background", [&](const QJsonValue &b) { p.background = colour(b); });
    const QJsonArray elements = req(o, u"elements", [](const QJsonValue &v) { return array(v, kMaxElements); });
    // Elements keep the order of the file, which is also the order of painting, so later ones
    // cover earlier ones.
    for (qsizetype i = 0; i < elements.size(); ++i)
        p.elements.append(at(QStringLiteral("elements[%1]").arg(i), [&] { return element(elements[i]); }));
    return p;
}

} // namespace

std::optional<TicketPlugin> readTicketPlugin(const QByteArray &bytes, QString *reason)
{
    return readDocument(bytes, kMaxFileBytes, reason, plugin);
}

std::optional<TicketPlugin> loadTicketPlugin(const QString &path, QString *reason)
{
    return loadDocument(path, kMaxFileBytes, reason, plugin);
}
