/*
 * Converts a route description between its key=value text and the struct. Reading goes from a
 * size-limited file read into a line parser that skips what it does not understand, and writing
 * emits the same keys. Text values pass through cut() in both directions, which keeps each on one
 * line. Times are held as seconds, with -1 for unknown, and are matched to stops by position
 * alone.
 */
#include "fare/RouteDescription.h"

#include "platform/JsonRules.h"

#include <QDir>

namespace {

QString cut(QString text)
{
    // A value is one line of text: control characters go, then the spaces around it.
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    text = text.trimmed();
    if (text.size() > RouteDescription::kMaxTextLength) {
        text.truncate(RouteDescription::kMaxTextLength);
        // Never half a character.
        if (text.back().isHighSurrogate())
            text.chop(1);
        // The shortened text may now end in a space that stood inside the longer value.
        text = text.trimmed();
    }
    return text;
}

// Hours are not wrapped at 24: 24900 gives "06:55:00" and 90000 gives "25:00:00".
QString timeText(int seconds)
{
    // Without a colon, the dash reads back through routeTimeSeconds() as -1.
    if (seconds < 0)
        return QStringLiteral("-");
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

bool RouteDescription::hasTimes() const
{
    return std::any_of(stopSeconds.begin(), stopSeconds.end(), [](int s) { return s >= 0; });
}

int routeTimeSeconds(QStringView text)
{
    const QList<QStringView> parts = text.trimmed().split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return -1;
    // A missing seconds part stays 0, so "6:55" gives 6 * 3600 + 55 * 60 = 24900.
    int value[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        value[i] = parts[i].toInt(&ok);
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
        // Only the first '=' separates, so a value may contain more of them; a line with no key
        // before it is skipped.
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QStringView key = line.left(equals).trimmed();
        // Since the split is at LF only, cut() also removes the CR of a CR LF line end.
        const QString value = cut(line.mid(equals + 1).toString());
        // A repeated text key keeps its last value, while each time line appends. A malformed time
        // is appended as -1 so that the times after it stay with their stops.
        if (key == u"operator")
            d.operatorName = value;
        else if (key == u"name")
            d.name = value;
        else if (key == u"headsign")
            d.headsign = value;
        else if (key == u"time" && d.stopSeconds.size() < RouteDescription::kMaxStops)
            d.stopSeconds << routeTimeSeconds(value);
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
    // Cleaning on output matters too: a line break inside a value would otherwise start a line of
    // its own and could be read as another key.
    auto put = [&](const char *key, const QString &value) {
        if (!value.isEmpty())
            text += QLatin1String(key) + u'=' + cut(value) + u'\n';
    };
    put("operator", d.operatorName);
    put("name", d.name);
    put("headsign", d.headsign);
    for (int seconds : d.stopSeconds)
        text += QStringLiteral("time=") + timeText(seconds) + u'\n';
    return text.toUtf8();
}
