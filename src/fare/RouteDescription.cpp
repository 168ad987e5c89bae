/*
 * Turns a route description into "key=value" text and back, and words its credit line and its
 * times. Reading runs from readRouteDescription through parseRouteDescription, which hands each
 * value to a small normalising helper; routeDescriptionText passes the fields through the same
 * helpers for text, colour, vehicle and language tag on the way out. What a helper does not accept
 * becomes the field's "not known" value (empty, 0 or -1), so one bad line costs only itself. The
 * per-stop lists are matched to the stops by position alone, so their order and their blank
 * entries matter.
 */
#include "fare/RouteDescription.h"

#include "platform/JsonRules.h"

#include <QDir>
#include <QRegularExpression>

namespace {

QString cut(const QString &value)
{
    // A value is one line of text, cut at the limit.
    QString text = oneLineText(value);
    // The limit counts UTF-16 units, so a character outside the basic plane uses two of the 200.
    // The cut can fall just after a space, hence the second trim.
    if (text.size() > RouteDescription::kMaxTextLength) {
        text.truncate(RouteDescription::kMaxTextLength);
        // Never half a character.
        if (text.back().isHighSurrogate())
            text.chop(1);
        text = text.trimmed();
    }
    return text;
}

QString timeText(int seconds)
{
    // The dash holds the stop's place in the list: routeTimeSeconds finds no colon in it and gives
    // -1 again.
    if (seconds < 0)
        return QStringLiteral("-");
    // 24900 gives 06:55:00: 24900 / 3600 is 6, 24900 / 60 is 415, and 415 % 60 is 55. Hours are
    // not wrapped at 24.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

int count(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Text that is no number, and a number outside 1 to 9999999, give 0, which the fields use for
    // "not known".
    return ok && value > 0 && value <= 9'999'999 ? value : 0;
}

QString colourText(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    return hex.match(text).hasMatch() ? text.toUpper() : QString();
}

QString vehicleText(const QString &text)
{
    // The match is exact, so "Bus" gives an empty string, which counts as a bus.
    return text == u"bus" || text == u"tram" || text == u"rail" ? text : QString();
}

// A language tag as translations.txt gives it ("en", "zh-Hans"), or "" for anything else.
QString languageTag(QStringView text)
{
    static const QRegularExpression tag(QStringLiteral("^[A-Za-z]{2,3}(-[A-Za-z0-9]{1,8}){0,3}$"));
    return tag.match(text).hasMatch() ? text.toString() : QString();
}

} // namespace

QString oneLineText(const QString &text, bool *changed)
{
    QString line;
    line.reserve(text.size());
    bool dropped = false;
    for (const QChar c : text) {
        // Each of these becomes a space of its own, so words on two lines stay apart; a CR LF pair
        // leaves two spaces.
        if (c == u'\t' || c == u'\r' || c == u'\n') {
            line += u' ';
            dropped = true;
        } else if (c.category() == QChar::Other_Control) {
            dropped = true;
        } else {
            line += c;
        }
    }
    if (changed)
        *changed = dropped;
    return line.trimmed();
}

QString RouteCredit::text() const
{
    if (isEmpty())
        return {};
    QStringList terms;
    for (const QString *part : {&licence, &date})
        if (!part->isEmpty())
            terms << *part;
    // The address stands in for a missing publisher; it is then not added again at the end of the
    // line.
    QString line = QStringLiteral("出典：") + (publisher.isEmpty() ? url : publisher);
    if (!terms.isEmpty())
        line += QStringLiteral("（%1）").arg(terms.join(QStringLiteral("、")));
    if (!publisher.isEmpty() && !url.isEmpty())
        line += u' ' + url;
    return line;
}

bool RouteDescription::isRailVehicle() const
{
    return vehicle == u"tram" || vehicle == u"rail";
}

bool RouteDescription::hasTimes() const
{
    // A list that holds only -1 entries counts as having no times.
    return std::any_of(stopSeconds.begin(), stopSeconds.end(), [](int s) { return s >= 0; });
}

int routeTimeSeconds(QStringView text)
{
    const QList<QStringView> parts = text.trimmed().split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return -1;
    int value[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        value[i] = parts[i].toInt(&ok);
        // Only the first field may pass 59's smaller neighbours of a day: "24:10" is accepted as
        // 87000 seconds, ten minutes into the next day, while "48:00" gives -1.
        const int most = i == 0 ? 47 : 59;
        if (!ok || parts[i].size() > 2 || value[i] < 0 || value[i] > most)
            return -1;
    }
    return value[0] * 3600 + value[1] * 60 + value[2];
}

RouteDescription parseRouteDescription(const QByteArray &bytes)
{
    RouteDescription d;
    const QString text = QString::fromUtf8(bytes.left(RouteDescription::kMaxFileBytes));
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.startsWith(u'#'))
            continue;
        // The first '=' ends the key, so a value such as an address may hold more of them. A line
        // without one, or with nothing before it, is skipped.
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QStringView key = line.left(equals).trimmed();
        // Trimming here also takes off the CR that a file with CR LF line ends leaves on each
        // line.
        const QString value = cut(line.mid(equals + 1).toString());
        // A single-value key that comes twice keeps its last value, even an empty one. Notes,
        // times and readings add up instead, until their limit.
        if (key == u"operator")
            d.operatorName = value;
        else if (key == u"name")
            d.name = value;
        else if (key == u"headsign")
            d.headsign = value;
        else if (key == u"route_id")
            d.feedRouteId = value;
        else if (key == u"vehicle")
            d.vehicle = vehicleText(value);
        else if (key == u"colour")
            d.colour = colourText(value);
        else if (key == u"service")
            d.serviceDays = value;
        else if (key == u"pattern")
            d.pattern = count(value);
        else if (key == u"direction")
            d.direction = value;
        else if (key == u"trips")
            d.trips = count(value);
        else if (key == u"credit.publisher")
            d.credit.publisher = value;
        else if (key == u"credit.url")
            d.credit.url = value;
        else if (key == u"credit.licence")
            d.credit.licence = value;
        else if (key == u"credit.date")
            d.credit.date = value;
        else if (key == u"note" && !value.isEmpty() && d.notes.size() < RouteDescription::kMaxNotes)
            d.notes << value;
        else if (key == u"time" && d.stopSeconds.size() < RouteDescription::kMaxStops)
            d.stopSeconds << routeTimeSeconds(value);
        else if (key == u"reading" && d.readings.size() < RouteDescription::kMaxStops)
            d.readings << value;
        else if (key.startsWith(u"name.")) {
            const QString language = languageTag(key.mid(5));
            // This test comes before names[language], which would create an entry for a refused
            // language. With 16 languages held, lines for those 16 are still taken.
            if (language.isEmpty()
                || (!d.names.contains(language) && d.names.size() >= RouteDescription::kMaxLanguages))
                continue;
            QStringList &names = d.names[language];
            if (names.size() < RouteDescription::kMaxStops)
                names << value;
        }
    }
    return d;
}

RouteDescription readRouteDescription(const QString &path, QString *error)
{
    QString reason;
    const std::optional<QByteArray> bytes = JsonRules::fileBytes(path, RouteDescription::kMaxFileBytes, &reason);
    if (bytes)
        return parseRouteDescription(*bytes);
    if (error)
        *error = QStringLiteral("系統の説明「%1」を読めません / cannot read the route description %1: %2")
                     .arg(QDir::toNativeSeparators(path), reason);
    return {};
}

QByteArray routeDescriptionText(const RouteDescription &d)
{
    QString text = QStringLiteral("# FB-207 route description\n");
    // Empty values are left out, since a missing key reads back as empty. The cut matters for
    // fields filled by other code: a line break inside a value would otherwise start a new line of
    // the file.
    auto put = [&](const char *key, const QString &value) {
        if (!value.isEmpty())
            text += QLatin1String(key) + u'=' + cut(value) + u'\n';
    };
    put("operator", d.operatorName);
    put("name", d.name);
    put("headsign", d.headsign);
    put("route_id", d.feedRouteId);
    put("vehicle", vehicleText(d.vehicle));
    put("colour", colourText(d.colour));
    put("service", d.serviceDays);
    put("pattern", d.pattern > 0 ? QString::number(d.pattern) : QString());
    put("direction", d.direction);
    put("trips", d.trips > 0 ? QString::number(d.trips) : QString());
    put("credit.publisher", d.credit.publisher);
    put("credit.url", d.credit.url);
    put("credit.licence", d.credit.licence);
    put("credit.date", d.credit.date);
    for (const QString &note : d.notes)
        put("note", note);
    // Unknown times are written too, as "-"; leaving one out would move every later time up a
    // stop.
    for (int seconds : d.stopSeconds)
        text += QStringLiteral("time=") + timeText(seconds) + u'\n';
    // A list of one value per stop is written whole, empty values included, so that its
    // lines stay in step with the stops.
    auto putEach = [&](const QString &key, const QStringList &values) {
        for (const QString &value : values)
            text += key + u'=' + cut(value) + u'\n';
    };
    putEach(QStringLiteral("reading"), d.readings);
    // The map runs in key order, so equal descriptions give equal bytes. Names under a tag the
    // parser would refuse are not written.
    for (auto names = d.names.cbegin(); names != d.names.cend(); ++names)
        if (!languageTag(names.key()).isEmpty())
            putEach(QStringLiteral("name.") + names.key(), names.value());
    return text.toUtf8();
}
