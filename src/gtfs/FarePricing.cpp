#include "gtfs/FarePricing.h"

#include "gtfs/GtfsFeed.h"
#include "platform/AppError.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <limits>
#include <vector>

namespace FarePricing {

// fare_attributes.txt and the rows of fare_rules.txt for one route and for any route, or
// for every route (to import many), in small records: a feed of millions of rules keeps
// each in a few bytes, its ids and zones once each.
struct Tables
{
    struct Fare
    {
        qint16 price = 0;
        QString currency;
        bool inYen() const { return currency.isEmpty() || currency == u"JPY"; }
    };

    // A rule for rides from one zone to another in yen: of these only the price counts, each
    // adding its own to the prices of its kind. Kept in one word: the zones' indices (kAny
    // for any zone) and the price, so that the words of a kind lie together, cheapest first.
    static constexpr quint64 kAny = 0xFFFFFF;
    static quint64 kindOf(qint32 origin, qint32 destination)
    {
        auto zone = [](qint32 index) { return index < 0 ? kAny : quint64(index); };
        return zone(origin) << 40 | zone(destination) << 16;
    }
    using YenRule = quint64; // kindOf(origin, destination) | price
    // A rule whose fare is not in yen: the first of a kind (by line) is the failure told of
    // when the kind is used.
    struct ForeignRule
    {
        qint32 origin, destination;
        QString fareId;
        qint32 line;
    };
    // A rule that lists one zone of the trips its fare is for (contains_id alone).
    struct ZoneRule
    {
        QString fareId, zone;
        qint32 line;
    };
    // The rules of one route, or of any route, each kind in file order.
    struct Rules
    {
        std::deque<YenRule> yen; // in order once read, each once (in blocks: no vector's slack)
        std::vector<ForeignRule> foreign; // by origin and destination, then line
        std::vector<ZoneRule> zones;
        // The first rule whose fare id is not in fare_attributes.txt: the failure of an
        // import that uses these rules.
        int unknownLine = 0;
        QString unknownFare;
    };

    QHash<QString, Fare> fares;
    QString rulesName;
    int fareIdColumn = 0;
    // The zones the rules name, each once: a record names them by index. A feed has fewer
    // zones than the 2^24 - 1 a word holds, as its tables have fewer rows. Given the stops,
    // their zones in order (an index is a place in the list); else by text as the rules
    // name them.
    QStringList stopZones;
    QHash<QString, qint32> zoneIndex;
    // By route, "" for the rules of any route. An import of every route looks at its own
    // rules and those of any route, not at all of them for each route.
    QHash<QString, Rules> rulesByRoute;

    // The index of zone `zone`, -1 for none, -2 for one no rule names.
    qint32 indexOf(const QString &zone) const
    {
        if (zone.isEmpty())
            return -1;
        if (stopZones.isEmpty())
            return zoneIndex.value(zone, -2);
        const auto at = std::lower_bound(stopZones.cbegin(), stopZones.cend(), zone);
        return at != stopZones.cend() && *at == zone ? qint32(at - stopZones.cbegin()) : -2;
    }
};

namespace {

[[noreturn]] void fail(const QString &text)
{
    throw AppError(AppError::BadFileFormat, text);
}

QHash<QString, Tables::Fare> readFareAttributes(const GtfsFeed &feed)
{
    GtfsTable table = requiredTable(feed, QStringLiteral("fare_attributes.txt"));
    const int id = table.requiredColumn(QStringLiteral("fare_id"));
    const int price = table.requiredColumn(QStringLiteral("price"));
    const int currency = table.column(QStringLiteral("currency_type"));
    QHash<QString, Tables::Fare> fares;
    GtfsTable::Row row;
    while (table.next(row)) {
        const QString text = row.value(price);
        bool ok = false;
        const double value = text.toDouble(&ok);
        auto where = [&] { return csvPosition(table.displayName(), row.line, price + 1); };
        if (!ok || !std::isfinite(value))
            fail(where() + QStringLiteral("運賃「%1」が数ではありません。").arg(text));
        if (value < 0 || value > std::numeric_limits<qint16>::max() || value != std::floor(value))
            fail(where() + QStringLiteral("運賃 %1 は 0〜32767 円の整数ではありません。").arg(text));
        fares.insert(row.value(id), Tables::Fare{qint16(value), row.value(currency)});
    }
    return fares;
}

// The best rules of a kind: the most specific win, and all the prices they give are kept
// (a loop prices one pair of zones once per visit). A rule whose fare is not in yen is
// kept as the failure to report when the kind is used.
struct Choice
{
    int specificity = -1;
    QList<qint16> prices; // distinct, cheapest first
    QString foreignFare;  // the first fare id of the kind that is not in yen, and its currency
    QString foreignCurrency;

    void consider(int ruleSpecificity, const QString &fareId, const Tables::Fare &fare)
    {
        if (!fare.inYen()) {
            if (foreignFare.isEmpty()) {
                foreignFare = fareId;
                foreignCurrency = fare.currency;
            }
            return;
        }
        add(ruleSpecificity, {fare.price});
    }

    void add(int otherSpecificity, const QList<qint16> &otherPrices)
    {
        if (otherSpecificity < specificity)
            return;
        if (otherSpecificity > specificity) {
            specificity = otherSpecificity;
            prices = otherPrices;
            return;
        }
        for (const qint16 price : otherPrices) {
            const auto at = std::lower_bound(prices.begin(), prices.end(), price);
            if (at == prices.end() || *at != price)
                prices.insert(at, price);
        }
    }
};

// The key of a set of zones, the same whatever the order the zones were met in.
QString zoneSetKey(const QSet<QString> &zones)
{
    QStringList sorted(zones.begin(), zones.end());
    sorted.sort();
    return sorted.join(QChar(0x1F));
}

auto byZones = [](const Tables::ForeignRule &a, const Tables::ForeignRule &b) {
    return std::pair(a.origin, a.destination) < std::pair(b.origin, b.destination);
};

// The rules of a kind not in yen within `rules` (sorted by their zones).
auto foreignOfKind(const std::vector<Tables::ForeignRule> &rules, qint32 origin, qint32 destination)
{
    return std::equal_range(rules.begin(), rules.end(), Tables::ForeignRule{origin, destination, {}, 0}, byZones);
}

// The rules of a kind in yen within `rules` (in order).
auto yenOfKind(const std::deque<Tables::YenRule> &rules, qint32 origin, qint32 destination)
{
    const quint64 kind = Tables::kindOf(origin, destination);
    return std::pair(std::lower_bound(rules.begin(), rules.end(), kind),
                     std::upper_bound(rules.begin(), rules.end(), kind | 0xFFFF));
}

// The fare rules that apply to one route: its own and those of any route, looked up by the
// zones of a ride, so that the prices of a pair of stops are a few searches whatever the
// number of rules.
class FareRules
{
public:
    FareRules(const Tables &tables, const QString &routeId) : m_tables(tables)
    {
        const auto anyRoute = tables.rulesByRoute.constFind(QString());
        if (anyRoute != tables.rulesByRoute.cend())
            m_anyRoute = &anyRoute.value();
        const auto ofRoute = routeId.isEmpty() ? tables.rulesByRoute.cend() : tables.rulesByRoute.constFind(routeId);
        if (ofRoute != tables.rulesByRoute.cend())
            m_ofRoute = &ofRoute.value();

        // The earliest line of the two with a fare id that fare_attributes.txt lacks.
        const Tables::Rules *unknown = nullptr;
        for (const Tables::Rules *rules : {m_anyRoute, m_ofRoute})
            if (rules && rules->unknownLine > 0 && (!unknown || rules->unknownLine < unknown->unknownLine))
                unknown = rules;
        if (unknown)
            fail(csvPosition(tables.rulesName, unknown->unknownLine, tables.fareIdColumn + 1)
                 + QStringLiteral("運賃 ID「%1」が fare_attributes.txt にありません。").arg(unknown->unknownFare));

        // The zones of each fare that lists the zones of a trip, by fare and route-wide flag,
        // gathered in file order.
        QHash<std::pair<QString, bool>, QSet<QString>> groups;
        const std::vector<Tables::ZoneRule> none;
        const std::vector<Tables::ZoneRule> &anyZones = m_anyRoute ? m_anyRoute->zones : none;
        const std::vector<Tables::ZoneRule> &ownZones = m_ofRoute ? m_ofRoute->zones : none;
        for (size_t a = 0, b = 0; a < anyZones.size() || b < ownZones.size();) {
            const bool earlierAny = b == ownZones.size() || (a < anyZones.size() && anyZones[a].line < ownZones[b].line);
            const Tables::ZoneRule &rule = earlierAny ? anyZones[a++] : ownZones[b++];
            groups[{rule.fareId, !earlierAny}].insert(rule.zone);
        }
        for (auto group = groups.cbegin(); group != groups.cend(); ++group)
            m_groups[zoneSetKey(group.value())].consider(group.key().second ? 1 : 0, group.key().first,
                                                         tables.fares.value(group.key().first));
    }

    // The prices for a ride from a stop in zone `from` to one in `to` (their indices, as
    // Tables::indexOf gives them) through `zones` (cheapest first), none when no rule prices
    // it.
    QList<qint16> prices(qint32 from, qint32 to, const QSet<QString> &zones) const
    {
        Choice best;
        auto takeKind = [&](qint32 origin, qint32 destination) {
            if (origin == -2 || destination == -2)
                return; // a zone no rule names
            // A fare not in yen fails the ride, the earliest of the kind in the file.
            const Tables::ForeignRule *foreign = nullptr;
            for (const Tables::Rules *rules : {m_anyRoute, m_ofRoute}) {
                if (!rules)
                    continue;
                const auto [first, last] = foreignOfKind(rules->foreign, origin, destination);
                if (first != last && (!foreign || first->line < foreign->line))
                    foreign = &*first;
            }
            if (foreign)
                fail(QStringLiteral("%1: 運賃 ID「%2」の通貨 %3 は円 (JPY) ではありません。")
                         .arg(m_tables.rulesName, foreign->fareId, m_tables.fares.value(foreign->fareId).currency));
            const int specificity = (origin == -1 ? 0 : 2) + (destination == -1 ? 0 : 1);
            for (const Tables::Rules *rules : {m_anyRoute, m_ofRoute}) {
                if (!rules)
                    continue;
                const auto [first, last] = yenOfKind(rules->yen, origin, destination);
                if (first == last)
                    continue;
                QList<qint16> prices;
                for (auto rule = first; rule != last; ++rule)
                    prices << qint16(*rule & 0xFFFF);
                best.add(specificity + (rules == m_ofRoute ? 4 : 0), prices);
            }
        };
        if (from != -1 && to != -1) {
            takeKind(from, to);
            takeKind(from, -1);
            takeKind(-1, to);
            takeKind(-1, -1);
        } else {
            // A stop without a zone is priced by the rules that name no zones.
            takeKind(-1, -1);
        }
        if (best.prices.isEmpty() && !m_groups.isEmpty()) {
            const auto group = m_groups.constFind(zoneSetKey(zones));
            if (group != m_groups.cend()) {
                if (!group->foreignFare.isEmpty())
                    fail(QStringLiteral("%1: 運賃 ID「%2」の通貨 %3 は円 (JPY) ではありません。")
                             .arg(m_tables.rulesName, group->foreignFare, group->foreignCurrency));
                best.add(group->specificity, group->prices);
            }
        }
        return best.prices;
    }

private:
    const Tables &m_tables;
    const Tables::Rules *m_anyRoute = nullptr;
    const Tables::Rules *m_ofRoute = nullptr;
    QHash<QString, Choice> m_groups; // by the set of zones passed
};

QString stopLabel(const GtfsImport::Stop &stop)
{
    return QStringLiteral("「%1」(%2)").arg(stop.name, stop.id);
}

QString yen(const QList<qint16> &prices)
{
    QStringList texts;
    for (const qint16 price : prices)
        texts << QStringLiteral("%1 円").arg(price);
    return texts.join(u'・');
}

// A ride whose pair of zones has several prices, and the fare it was given.
struct VisitRide
{
    int k = 0, j = 0;
    QList<qint16> prices;
};

// The fares of the rides priced more than once, shortest rides first: each takes the
// cheapest of its prices that is at least every fare within it (those already given) and
// at most every single-priced fare of a ride around it, or else the nearest.
void chooseByVisit(Priced &priced, QList<VisitRide> rides, const QString &routeId,
                   const QList<GtfsImport::Stop> &stops)
{
    const int n = int(stops.size());
    auto at = [n](int k, int j) { return size_t(k) * size_t(n) + size_t(j); };
    auto fareOf = [&](int k, int j) { return priced.fare[j][k]; };

    // around[k, j]: the lowest single-priced fare of a ride from k or before to j or after.
    std::vector<int> around(size_t(n) * size_t(n), INT_MAX);
    for (int length = n - 1; length >= 1; --length)
        for (int k = 0; k + length < n; ++k) {
            const int j = k + length;
            int low = fareOf(k, j) ? *fareOf(k, j) : INT_MAX;
            if (k > 0)
                low = std::min(low, around[at(k - 1, j)]);
            if (j < n - 1)
                low = std::min(low, around[at(k, j + 1)]);
            around[at(k, j)] = low;
        }

    std::stable_sort(rides.begin(), rides.end(),
                     [](const VisitRide &a, const VisitRide &b) { return a.j - a.k < b.j - b.k; });
    // within[k, j]: the highest fare of a ride from k or after to j or before, filled a
    // length at a time so that the rides priced by visit count once they are given.
    std::vector<int> within(size_t(n) * size_t(n), -1);
    struct Unfit
    {
        int k, j;
        QString text;
    };
    QList<Unfit> unfit;
    qsizetype next = 0;
    for (int length = 1; length < n; ++length) {
        for (; next < rides.size() && rides[next].j - rides[next].k == length; ++next) {
            const VisitRide &ride = rides[next];
            const int k = ride.k, j = ride.j;
            const int lower = length == 1 ? -1 : std::max(within[at(k + 1, j)], within[at(k, j - 1)]);
            const int upper = std::min(k > 0 ? around[at(k - 1, j)] : INT_MAX,
                                       j < n - 1 ? around[at(k, j + 1)] : INT_MAX);
            // The distance of a price from the fares around; 0 for one that fits.
            auto distance = [&](int price) { return std::max({lower - price, price - upper, 0}); };
            qint16 chosen = ride.prices.first();
            for (const qint16 price : ride.prices)
                if (distance(price) < distance(chosen))
                    chosen = price;
            priced.fare[j][k] = chosen;
            if (distance(chosen) == 0)
                continue;
            QString reason;
            if (ride.prices.last() < lower)
                reason = QStringLiteral("どれもこの間で乗り降りする乗車の運賃 %1 円より安い").arg(lower);
            else if (ride.prices.first() > upper)
                reason = QStringLiteral("どれもこの乗車を含む乗車の運賃 %1 円より高い").arg(upper);
            else
                reason = QStringLiteral("どれも %1 円（この間で乗り降りする乗車の運賃）以上 %2 円"
                                        "（この乗車を含む乗車の運賃）以下ではない")
                             .arg(lower)
                             .arg(upper);
            unfit.append({k, j,
                          QStringLiteral("運賃が前後と合いません: 路線「%1」整理券 %2 %3 → %4 %5 の運賃 %6は、"
                                         "%7ので、%8 円にしました。")
                              .arg(routeId, QString::number(k + 1), stopLabel(stops[k]),
                                   QString::number(j + 1), stopLabel(stops[j]), yen(ride.prices), reason,
                                   QString::number(chosen))});
        }
        for (int k = 0; k + length < n; ++k) {
            const int j = k + length;
            int high = fareOf(k, j) ? *fareOf(k, j) : -1;
            if (length > 1)
                high = std::max({high, within[at(k + 1, j)], within[at(k, j - 1)]});
            within[at(k, j)] = high;
        }
    }
    // In the order of the board: by stop, then by ticket from the nearest.
    std::stable_sort(unfit.begin(), unfit.end(),
                     [](const Unfit &a, const Unfit &b) { return a.j != b.j ? a.j < b.j : a.k > b.k; });
    for (const Unfit &line : std::as_const(unfit))
        priced.unfit << line.text;
}

} // namespace

std::shared_ptr<const Tables> read(const GtfsFeed &feed, const QString &onlyRoute,
                                   const GtfsImport::StopTable *stops)
{
    if (GtfsImport::hasNoFareTables(feed))
        return nullptr;
    auto tables = std::make_shared<Tables>();
    tables->fares = readFareAttributes(feed);
    GtfsTable table = requiredTable(feed, QStringLiteral("fare_rules.txt"));
    tables->rulesName = table.displayName();
    tables->fareIdColumn = table.requiredColumn(QStringLiteral("fare_id"));
    const int route = table.column(QStringLiteral("route_id"));
    const int origin = table.column(QStringLiteral("origin_id"));
    const int destination = table.column(QStringLiteral("destination_id"));
    const int contains = table.column(QStringLiteral("contains_id"));
    // Each zone is kept once, however many rules name it (the stops' own text of it when
    // the stops are given), and so are the ids and zones of the rules kept as text.
    if (stops) {
        for (const GtfsImport::Stop &stop : *stops)
            if (!stop.zone.isEmpty())
                tables->stopZones << stop.zone;
        tables->stopZones.sort();
        tables->stopZones.erase(std::unique(tables->stopZones.begin(), tables->stopZones.end()),
                                tables->stopZones.end());
        tables->stopZones.squeeze();
    }
    // -2 for a zone none of the stops is in.
    auto indexOf = [&](const QString &zone) {
        if (stops || zone.isEmpty())
            return tables->indexOf(zone);
        const auto found = tables->zoneIndex.constFind(zone);
        if (found != tables->zoneIndex.cend())
            return *found;
        const qint32 index = qint32(tables->zoneIndex.size());
        tables->zoneIndex.insert(zone, index);
        return index;
    };
    QSet<QString> texts;
    auto shared = [&](const QString &text) { return *texts.insert(text); };
    GtfsTable::Row row;
    while (table.next(row)) {
        const QString ruleRoute = row.value(route);
        if (!onlyRoute.isEmpty() && !ruleRoute.isEmpty() && ruleRoute != onlyRoute)
            continue;
        Tables::Rules &rules = tables->rulesByRoute[ruleRoute];
        const QString fareId = row.value(tables->fareIdColumn);
        const auto fare = tables->fares.constFind(fareId);
        if (fare == tables->fares.cend()) {
            if (rules.unknownLine == 0) {
                rules.unknownLine = row.line;
                rules.unknownFare = fareId;
            }
            continue;
        }
        const QString from = row.value(origin), to = row.value(destination);
        const QString zone = row.value(contains);
        if (from.isEmpty() && to.isEmpty() && !zone.isEmpty()) {
            // A fare for trips through exactly the zones its rules list.
            rules.zones.push_back({shared(fareId), shared(zone), row.line});
            continue;
        }
        const qint32 fromZone = indexOf(from), toZone = indexOf(to);
        if (fromZone == -2 || toZone == -2)
            continue;
        if (fare->inYen())
            rules.yen.push_back(Tables::kindOf(fromZone, toZone) | quint64(fare->price));
        else
            rules.foreign.push_back({fromZone, toZone, shared(fareId), row.line});
    }
    // Each kind's prices once and cheapest first, however many rules repeat them.
    for (Tables::Rules &rules : tables->rulesByRoute) {
        std::sort(rules.yen.begin(), rules.yen.end());
        rules.yen.erase(std::unique(rules.yen.begin(), rules.yen.end()), rules.yen.end());
        rules.yen.shrink_to_fit();
        std::stable_sort(rules.foreign.begin(), rules.foreign.end(), byZones);
    }
    return tables;
}

Priced price(const Tables &tables, const QString &routeId, const QList<GtfsImport::Stop> &stops)
{
    const FareRules rules(tables, routeId);
    const int n = int(stops.size());
    QList<qint32> zoneOf;
    for (const GtfsImport::Stop &stop : stops)
        zoneOf << tables.indexOf(stop.zone);
    Priced priced;
    priced.fare.resize(n);
    QList<VisitRide> byVisit;
    for (int j = 0; j < n; ++j) {
        priced.fare[j].resize(j);
        QSet<QString> zones;
        if (!stops[j].zone.isEmpty())
            zones.insert(stops[j].zone);
        // Ticket k + 1 at stop j: the fare of a passenger who boarded at stop k.
        for (int k = j - 1; k >= 0; --k) {
            if (!stops[k].zone.isEmpty())
                zones.insert(stops[k].zone);
            const QList<qint16> prices = rules.prices(zoneOf[k], zoneOf[j], zones);
            if (prices.size() == 1)
                priced.fare[j][k] = prices.first();
            else if (prices.size() > 1)
                byVisit.append({k, j, prices});
            else
                priced.missing << QStringLiteral("運賃がありません: 整理券 %1 %2 → %3 %4")
                                      .arg(QString::number(k + 1), stopLabel(stops[k]),
                                           QString::number(j + 1), stopLabel(stops[j]));
        }
    }
    priced.byVisit = int(byVisit.size());
    if (!byVisit.isEmpty())
        chooseByVisit(priced, std::move(byVisit), routeId, stops);
    return priced;
}

} // namespace FarePricing
