#include "gtfs/FarePricing.h"

#include "gtfs/GtfsFeed.h"
#include "platform/AppError.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace FarePricing {

// fare_attributes.txt and the rows of fare_rules.txt for one route and for any route, or
// for every route (to import many).
struct Tables
{
    struct Fare
    {
        qint16 price = 0;
        QString currency;
    };

    // One row of fare_rules.txt.
    struct Rule
    {
        QString fareId, route, origin, destination, contains;
        int line = 0;
    };

    QHash<QString, Fare> fares;
    QString rulesName;
    int fareIdColumn = 0;
    // By route, "" for the rules of any route; each route's in file order. An import of
    // every route looks at its own rules, not at all of them for each route.
    QHash<QString, QList<Rule>> rulesByRoute;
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
        if (!fare.currency.isEmpty() && fare.currency != u"JPY") {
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

// The fare rules that apply to one route, each kind of rule reduced to its best choice as
// it is read, so that the prices of a pair of stops are a few lookups whatever the number
// of rules.
class FareRules
{
public:
    FareRules(const Tables &tables, const QString &routeId)
    {
        m_displayName = tables.rulesName;
        const QHash<QString, Tables::Fare> &fares = tables.fares;
        // The zones of each fare that lists the zones of a trip, by fare and route-wide flag.
        QHash<std::pair<QString, bool>, QSet<QString>> groups;
        auto consider = [&](const Tables::Rule &rule) {
            const QString &id = rule.fareId;
            const auto fare = fares.constFind(id);
            if (fare == fares.cend())
                fail(csvPosition(tables.rulesName, rule.line, tables.fareIdColumn + 1)
                     + QStringLiteral("運賃 ID「%1」が fare_attributes.txt にありません。").arg(id));
            const bool forRoute = !rule.route.isEmpty();
            const QString &from = rule.origin, &to = rule.destination;
            const QString &zone = rule.contains;
            if (from.isEmpty() && to.isEmpty() && !zone.isEmpty()) {
                // A fare for trips through exactly the zones its rules list.
                groups[{id, forRoute}].insert(zone);
                return;
            }
            m_rules[{from, to}].consider((forRoute ? 4 : 0) + (from.isEmpty() ? 0 : 2) + (to.isEmpty() ? 0 : 1),
                                         id, *fare);
        };
        // The rules of any route and of this one merged in file order, as the file has them:
        // the first bad fare id and the first fare not in yen are those of the earliest line.
        const QList<Tables::Rule> anyRoute = tables.rulesByRoute.value(QString());
        const QList<Tables::Rule> ofRoute =
            routeId.isEmpty() ? QList<Tables::Rule>() : tables.rulesByRoute.value(routeId);
        for (qsizetype a = 0, b = 0; a < anyRoute.size() || b < ofRoute.size();) {
            const bool earlierAny =
                b == ofRoute.size() || (a < anyRoute.size() && anyRoute[a].line < ofRoute[b].line);
            consider(earlierAny ? anyRoute[a++] : ofRoute[b++]);
        }
        for (auto group = groups.cbegin(); group != groups.cend(); ++group)
            m_groups[zoneSetKey(group.value())].consider(group.key().second ? 1 : 0, group.key().first,
                                                         fares.value(group.key().first));
    }

    // The prices for a ride from a stop in `from` to one in `to` through `zones` (cheapest
    // first), none when no rule prices it.
    QList<qint16> prices(const QString &from, const QString &to, const QSet<QString> &zones) const
    {
        Choice best;
        auto take = [&](const Choice *choice) {
            if (!choice)
                return;
            if (!choice->foreignFare.isEmpty())
                fail(QStringLiteral("%1: 運賃 ID「%2」の通貨 %3 は円 (JPY) ではありません。")
                         .arg(m_displayName, choice->foreignFare, choice->foreignCurrency));
            best.add(choice->specificity, choice->prices);
        };
        const std::pair<QString, QString> anyZones;
        if (!from.isEmpty() && !to.isEmpty()) {
            for (const std::pair<QString, QString> &key : {std::pair{from, to}, std::pair{from, QString()},
                                                           std::pair{QString(), to}, anyZones})
                take(find(m_rules, key));
        } else {
            // A stop without a zone is priced by the rules that name no zones.
            take(find(m_rules, anyZones));
        }
        if (best.prices.isEmpty() && !m_groups.isEmpty())
            take(find(m_groups, zoneSetKey(zones)));
        return best.prices;
    }

private:
    template<class Map, class Key> static const Choice *find(const Map &map, const Key &key)
    {
        const auto found = map.constFind(key);
        return found == map.cend() ? nullptr : &found.value();
    }

    QString m_displayName;
    QHash<std::pair<QString, QString>, Choice> m_rules; // by origin and destination zone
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

std::shared_ptr<const Tables> read(const GtfsFeed &feed, const QString &onlyRoute)
{
    const QString attributesName = QStringLiteral("fare_attributes.txt");
    const QString rulesName = QStringLiteral("fare_rules.txt");
    if (!feed.has(attributesName) && !feed.has(rulesName))
        return nullptr;
    auto tables = std::make_shared<Tables>();
    tables->fares = readFareAttributes(feed);
    GtfsTable table = requiredTable(feed, rulesName);
    tables->rulesName = table.displayName();
    tables->fareIdColumn = table.requiredColumn(QStringLiteral("fare_id"));
    const int route = table.column(QStringLiteral("route_id"));
    const int origin = table.column(QStringLiteral("origin_id"));
    const int destination = table.column(QStringLiteral("destination_id"));
    const int contains = table.column(QStringLiteral("contains_id"));
    // Ids and zones repeat on many rows: equal texts share one string.
    QSet<QString> texts;
    auto shared = [&](const QString &text) { return *texts.insert(text); };
    GtfsTable::Row row;
    while (table.next(row)) {
        const QString ruleRoute = row.value(route);
        if (!onlyRoute.isEmpty() && !ruleRoute.isEmpty() && ruleRoute != onlyRoute)
            continue;
        const QString routeKey = shared(ruleRoute);
        tables->rulesByRoute[routeKey].append({shared(row.value(tables->fareIdColumn)), routeKey,
                                               shared(row.value(origin)), shared(row.value(destination)),
                                               shared(row.value(contains)), row.line});
    }
    return tables;
}

Priced price(const Tables &tables, const QString &routeId, const QList<GtfsImport::Stop> &stops)
{
    const FareRules rules(tables, routeId);
    const int n = int(stops.size());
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
            const QList<qint16> prices = rules.prices(stops[k].zone, stops[j].zone, zones);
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
