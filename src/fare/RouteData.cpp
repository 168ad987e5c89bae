#include "fare/RouteData.h"

#include "platform/AppError.h"
#include "platform/Cp932.h"

namespace {

// A loop ends where it starts, or says so in its headsign ("…循環", "…回り").
bool isLoop(const RouteData &route)
{
    const QString &headsign = route.description.headsign;
    if (!headsign.isEmpty())
        return headsign.endsWith(QStringLiteral("循環")) || headsign.endsWith(QStringLiteral("回り"));
    return route.stops.size() > 1 && route.stops.front().Chimei == route.stops.back().Chimei;
}

// Where the vehicle goes, as the departure line says it: the headsign (spoken as a stop's
// reading when it is a stop's name), or the last stop; a loop without a headsign is named
// after the stop it starts and ends at.
QString destinationWords(const RouteData &route, const QString &spokenLast)
{
    QString headsign = route.description.headsign;
    if (headsign.isEmpty())
        return isLoop(route) ? spokenLast + QStringLiteral("循環です。") : spokenLast + QStringLiteral("行きです。");
    for (size_t i = 0; i < route.stops.size(); ++i)
        if (route.stops[i].Chimei == headsign && !route.reading(int(i)).isEmpty()) {
            headsign = route.reading(int(i));
            break;
        }
    if (isLoop(route))
        return headsign + QStringLiteral("です。");
    // A headsign that already says "…行き" is not told twice.
    for (const QString &going : {QStringLiteral("行き"), QStringLiteral("行")})
        if (headsign.endsWith(going)) {
            headsign.chop(going.size());
            break;
        }
    return headsign + QStringLiteral("行きです。");
}

} // namespace

RoutesCsv::Entry RouteData::entry() const
{
    const RouteDescription &d = description;
    auto positive = [](int value) { return value > 0 ? QString::number(value) : QString(); };
    return {number,
            d.feedRouteId,
            d.name,
            stops.empty() ? QString() : stops.front().Chimei,
            stops.empty() ? QString() : stops.back().Chimei,
            positive(d.pattern),
            d.direction,
            d.headsign,
            positive(d.trips),
            d.serviceDays,
            d.notes.join(QStringLiteral("; "))};
}

QByteArray routeAnnouncements(const RouteData &route)
{
    auto spoken = [&](size_t i) {
        const QString reading = route.reading(int(i));
        return reading.isEmpty() ? route.stops[i].Chimei : reading;
    };
    auto line = [](QString text, int fareStep) {
        // A text field runs to the next double quote, so it cannot hold one itself, and a
        // line end would start another row.
        text = oneLineText(text).replace(u'"', u'＂');
        if (!Cp932::canEncode(text))
            throw AppError(AppError::BadFileFormat,
                           QStringLiteral("放送の文「%1」に Shift_JIS (CP932) にない文字があります。").arg(text));
        return Cp932::encode(QStringLiteral("\"%1\",%2,1\r\n").arg(text).arg(fareStep));
    };
    QByteArray out;
    const size_t n = route.stops.size();
    const QString vehicle = route.description.isRailVehicle() ? QStringLiteral("この電車は") : QStringLiteral("このバスは");
    for (size_t i = 0; i < n; ++i) {
        if (i == 0)
            out += line(QStringLiteral("ご乗車ありがとうございます。%1、%2").arg(vehicle, destinationWords(route, spoken(n - 1))), 0);
        else if (i == n - 1)
            out += line(QStringLiteral("次は、終点、%1です。").arg(spoken(i)), 1);
        else
            out += line(QStringLiteral("次は、%1です。").arg(spoken(i)), 1);
    }
    return out;
}
