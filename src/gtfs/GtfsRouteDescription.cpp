/*
 * Collects the wording that credits a route's operator and data source, and the stop times of
 * chosen trips. FeedSources::read() goes through the agency, feed information and attribution
 * tables once and keeps their texts; operatorName() and credit() then answer from that object
 * without the feed, both finding the agency through agency(). Those tables are optional, and an
 * absent one leaves its part empty. tripTimes() shares no state with them and scans stop_times.txt
 * on each call, so asking for many trips at once costs a single pass.
 */
#include "gtfs/GtfsRouteDescription.h"

#include "gtfs/GtfsFeed.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace GtfsRouteDescription {

namespace {

// "2020-04-01" for the feed's "20200401"; any other text as it stands.
QString dateText(const QString &text)
{
    const QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    // Both tests must hold before the text is rewritten: "20201301" has eight characters but no
    // month 13, so it comes back unchanged.
    return text.size() == 8 && date.isValid() ? date.toString(Qt::ISODate) : text;
}

} // namespace

FeedSources FeedSources::read(const GtfsFeed &feed)
{
    FeedSources sources;
    GtfsTable::Row row;
    if (std::optional<GtfsTable> agencies = optionalTable(feed, QStringLiteral("agency.txt"))) {
        const int id = agencies->column(QStringLiteral("agency_id"));
        const int name = agencies->column(QStringLiteral("agency_name"));
        const int url = agencies->column(QStringLiteral("agency_url"));
        while (agencies->next(row))
            sources.m_agencies.append({row.value(id), oneLineText(row.value(name)), oneLineText(row.value(url))});
    }
    // One row, the feed's; a producer's own column may give the licence.
    if (std::optional<GtfsTable> info = optionalTable(feed, QStringLiteral("feed_info.txt"))) {
        // Set before a row is read, so a table with a header and no rows still counts as present.
        sources.m_hasFeedInfo = true;
        int licence = info->column(QStringLiteral("feed_license"));
        if (licence < 0)
            licence = info->column(QStringLiteral("license"));
        const int publisher = info->column(QStringLiteral("feed_publisher_name"));
        const int url = info->column(QStringLiteral("feed_publisher_url"));
        const int start = info->column(QStringLiteral("feed_start_date"));
        const int version = info->column(QStringLiteral("feed_version"));
        if (info->next(row)) {
            sources.m_publisher = oneLineText(row.value(publisher));
            sources.m_url = oneLineText(row.value(url));
            sources.m_licence = oneLineText(row.value(licence));
            const QString date = row.value(start);
            // The start date wins and the version stands in when it is blank. Only the start date
            // goes through dateText(), so a version of "20200401" keeps that form.
            sources.m_date = oneLineText(date.isEmpty() ? row.value(version) : dateText(date));
        }
    }
    if (std::optional<GtfsTable> table = optionalTable(feed, QStringLiteral("attributions.txt"))) {
        const int organisation = table->column(QStringLiteral("organization_name"));
        const int url = table->column(QStringLiteral("attribution_url"));
        const int agency = table->column(QStringLiteral("agency_id"));
        const int route = table->column(QStringLiteral("route_id"));
        const int trip = table->column(QStringLiteral("trip_id"));
        // A credit line names a few organisations, not a file's worth of them.
        while (table->next(row) && sources.m_attributions.size() < 16) {
            // The name and URL are flattened to one line for display, while the ids stay as read
            // because credit() compares them exactly.
            const QString name = oneLineText(row.value(organisation));
            if (!name.isEmpty())
                sources.m_attributions.append(
                    {name, oneLineText(row.value(url)), row.value(agency), row.value(route), row.value(trip)});
        }
    }
    return sources;
}

// With a single agency, that one is returned whatever id is asked for, even one that differs. With
// several, an empty id gives the first and an unknown id gives nullptr. The pointer leads into
// m_agencies, so it must not outlive this object.
const FeedSources::Agency *FeedSources::agency(const QString &agencyId) const
{
    // A feed of one agency may leave agency_id out.
    if (m_agencies.size() == 1 || (agencyId.isEmpty() && !m_agencies.isEmpty()))
        return &m_agencies.first();
    for (const Agency &agency : m_agencies)
        if (agency.id == agencyId)
            return &agency;
    return nullptr;
}

QString FeedSources::operatorName(const QString &agencyId) const
{
    const Agency *found = agency(agencyId);
    return found ? found->name : QString();
}

// Names are joined in order: the feed's publisher, or the route's agency when there is no
// publisher, then the attributions that apply.
RouteCredit FeedSources::credit(const QString &routeId, const QString &agencyId) const
{
    RouteCredit credit;
    QStringList names;
    const Agency *ofRoute = agency(agencyId);
    if (!m_publisher.isEmpty()) {
        names << m_publisher;
        credit.url = m_url;
    } else if (ofRoute && !ofRoute->name.isEmpty()) {
        names << ofRoute->name;
        credit.url = ofRoute->url;
    }
    for (const Attribution &attribution : m_attributions) {
        const bool forFeed = attribution.agencyId.isEmpty() && attribution.routeId.isEmpty() && attribution.tripId.isEmpty();
        // The agency is compared by the id of the one found, not by agencyId: a route with a blank
        // agency still matches an attribution for "A1" when A1 is the feed's only agency. A row
        // that names only a trip matches neither test and is skipped.
        const bool forRoute = attribution.routeId == routeId
            || (!attribution.agencyId.isEmpty() && ofRoute && attribution.agencyId == ofRoute->id);
        if (!forFeed && !forRoute)
            continue;
        if (!names.contains(attribution.organisation))
            names << attribution.organisation;
        // The first URL found stays, and a repeated organisation can still supply it.
        if (credit.url.isEmpty())
            credit.url = attribution.url;
    }
    credit.publisher = names.join(QStringLiteral("、"));
    credit.licence = m_licence;
    credit.date = m_date;
    return credit;
}

// Gives each trip's times in stop_sequence order; a requested trip without rows has no entry in
// the result.
QHash<QString, QList<int>> tripTimes(const GtfsFeed &feed, const QSet<QString> &trips)
{
    GtfsTable times = requiredTable(feed, QStringLiteral("stop_times.txt"));
    const int timeTrip = times.requiredColumn(QStringLiteral("trip_id"));
    const int sequence = times.requiredColumn(QStringLiteral("stop_sequence"));
    const int departure = times.column(QStringLiteral("departure_time"));
    const int arrival = times.column(QStringLiteral("arrival_time"));
    QHash<QString, std::vector<std::pair<qint64, int>>> stops;
    // Rows come grouped by trip as a rule: a trip's list is trimmed to its size when the rows
    // move on to another trip, and each goes once its times are taken, so that growth leaves
    // no slack behind. A trip is kept under the string of `trips`.
    QString previousTrip;
    GtfsTable::Row row;
    while (times.next(row)) {
        const auto trip = trips.constFind(row.value(timeTrip));
        if (trip == trips.cend())
            continue;
        if (*trip != previousTrip) {
            if (const auto done = stops.find(previousTrip); done != stops.end())
                done->shrink_to_fit();
            previousTrip = *trip;
        }
        std::vector<std::pair<qint64, int>> &tripStops = stops[*trip];
        // The limit counts rows in file order, before the sort below.
        if (tripStops.size() >= size_t(RouteDescription::kMaxStops))
            continue;
        // A row with both times blank still adds an entry, which keeps the list's positions in
        // step with the trip's stops.
        const QString time = row.value(departure).isEmpty() ? row.value(arrival) : row.value(departure);
        tripStops.emplace_back(row.value(sequence).toLongLong(), routeTimeSeconds(time));
    }
    QHash<QString, QList<int>> seconds;
    seconds.reserve(stops.size());
    for (auto trip = stops.begin(); trip != stops.end(); trip = stops.erase(trip)) {
        // Stable, so rows with equal sequence numbers keep their file order: sequences 2, 1, 2
        // come out as the second, first and third rows.
        std::stable_sort(trip->begin(), trip->end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        QList<int> &list = seconds[trip.key()];
        list.reserve(qsizetype(trip->size()));
        for (const auto &stop : *trip)
            list << stop.second;
    }
    return seconds;
}

} // namespace GtfsRouteDescription
