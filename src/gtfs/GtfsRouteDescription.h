#pragma once

#include "fare/RouteDescription.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class GtfsFeed;

// What a feed says of its routes besides their stops and fares, for their descriptions
// (fare/RouteDescription.h): who runs each, whom the data is to be credited to, and when a
// trip reaches each of its stops. What the feed does not hold stays empty.
namespace GtfsRouteDescription {

// The feed's agencies and the credit its data asks for, read once for all its routes.
class FeedSources
{
public:
    // agency.txt, feed_info.txt and attributions.txt, each where the feed has it.
    static FeedSources read(const GtfsFeed &feed);

    // The name of the agency `agencyId` ("" or unknown in a feed of one agency: the first).
    QString operatorName(const QString &agencyId) const;
    // The credit of a route: the publisher of feed_info.txt (or, without one, the route's
    // agency) and the organisations attributions.txt names for the feed, the route or its
    // agency; the publisher's address; the licence where feed_info.txt has a column for
    // it (feed_license or license); the first day of the timetable (or its version).
    RouteCredit credit(const QString &routeId, const QString &agencyId) const;

private:
    struct Agency
    {
        QString id, name, url;
    };
    struct Attribution
    {
        QString organisation, url, agencyId, routeId, tripId;
    };
    const Agency *agency(const QString &agencyId) const;

    QList<Agency> m_agencies;
    QList<Attribution> m_attributions;
    bool m_hasFeedInfo = false;
    QString m_publisher, m_url, m_licence, m_date;
};

// The time of each stop of each of `trips`, in the order of its stops, from one pass over
// stop_times.txt: seconds of the service day, -1 where the row gives none; a stop without a
// departure time takes its arrival time. At most RouteDescription::kMaxStops a trip.
QHash<QString, QList<int>> tripTimes(const GtfsFeed &feed, const QSet<QString> &trips);

} // namespace GtfsRouteDescription
