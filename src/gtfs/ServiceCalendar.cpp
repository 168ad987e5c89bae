/*
 * Turns calendar.txt and calendar_dates.txt into one table of services by id, and answers from it
 * on which days a service runs. Each service carries two sets of weekdays: one stays as its
 * calendar row gives it, the other may be estimated from its added dates. A question about an
 * exact date uses the first set, a question about a kind of day and the wording for display use
 * the second. The estimate comes last in reading, since it needs the rows of both tables.
 */
#include "gtfs/ServiceCalendar.h"

#include "gtfs/GtfsFeed.h"
#include "platform/AppError.h"

#include <QStringList>

#include <algorithm>

namespace {

// Eight characters are not enough: "20240230" has them but is no day of the calendar, so it throws
// as well. The column is counted from 0 here and from 1 in the message.
QDate dateAt(const GtfsTable &table, const GtfsTable::Row &row, int column)
{
    const QString text = row.value(column);
    const QDate date = text.size() == 8 ? QDate::fromString(text, QStringLiteral("yyyyMMdd")) : QDate();
    if (!date.isValid())
        throw AppError(AppError::BadFileFormat, csvPosition(table.displayName(), row.line, column + 1)
                                                    + QStringLiteral("日付「%1」が YYYYMMDD ではありません。").arg(text));
    return date;
}

} // namespace

ServiceCalendar ServiceCalendar::read(const GtfsFeed &feed)
{
    ServiceCalendar calendar;
    GtfsTable::Row row;
    if (std::optional<GtfsTable> table = optionalTable(feed, QStringLiteral("calendar.txt"))) {
        const int id = table->requiredColumn(QStringLiteral("service_id"));
        static const char *const kDays[] = {"monday", "tuesday", "wednesday", "thursday",
                                            "friday", "saturday", "sunday"};
        int days[7];
        for (int d = 0; d < 7; ++d)
            days[d] = table->column(QString::fromLatin1(kDays[d]));
        const int start = table->column(QStringLiteral("start_date"));
        const int end = table->column(QStringLiteral("end_date"));
        while (table->next(row)) {
            const QString serviceId = row.value(id);
            // The first row of a service id wins; a later one is skipped whole, its dates
            // unchecked. The test must come before the [] below, which creates the entry.
            if (serviceId.isEmpty() || calendar.m_services.contains(serviceId))
                continue;
            Service &service = calendar.m_services[serviceId];
            for (int d = 0; d < 7; ++d)
                service.calendarDays[size_t(d)] = row.value(days[d]) == u"1";
            service.weekdays = service.calendarDays;
            // A row without its dates runs on its days whenever they come.
            service.start = row.value(start).isEmpty() ? QDate(1, 1, 1) : dateAt(*table, row, start);
            service.end = row.value(end).isEmpty() ? QDate(9999, 12, 31) : dateAt(*table, row, end);
        }
    }
    if (std::optional<GtfsTable> table = optionalTable(feed, QStringLiteral("calendar_dates.txt"))) {
        const int id = table->requiredColumn(QStringLiteral("service_id"));
        const int date = table->requiredColumn(QStringLiteral("date"));
        const int type = table->requiredColumn(QStringLiteral("exception_type"));
        while (table->next(row)) {
            const QString serviceId = row.value(id);
            if (serviceId.isEmpty())
                continue;
            const QDate when = dateAt(*table, row, date);
            const QString kind = row.value(type);
            // The [] creates a service that calendar.txt does not name, with invalid start and
            // end, so only its added dates can make it run on an exact date. Other exception types
            // are ignored, but only after their date has been checked.
            if (kind == u"1")
                calendar.m_services[serviceId].added.insert(when);
            else if (kind == u"2")
                calendar.m_services[serviceId].removed.insert(when);
        }
    }
    // A service without days of its own (only in calendar_dates.txt, or a calendar row of
    // zeros) runs on those most of its dates fall on: a day of the week with at least half
    // the dates of its most frequent one.
    for (Service &service : calendar.m_services) {
        if (std::any_of(service.weekdays.begin(), service.weekdays.end(), [](bool day) { return day; }))
            continue;
        std::array<int, 7> count{};
        for (const QDate &date : std::as_const(service.added))
            ++count[size_t(date.dayOfWeek() - 1)];
        const int most = *std::max_element(count.begin(), count.end());
        // With 10 Sundays and 5 Mondays added, Monday counts (2 * 5 >= 10); with 4 it does not.
        // Without most > 0, a service with no added dates would pass as 0 >= 0 and run every day.
        for (size_t d = 0; d < 7; ++d)
            service.weekdays[d] = most > 0 && 2 * count[d] >= most;
    }
    return calendar;
}

bool ServiceCalendar::runs(const QString &serviceId, const GtfsImport::ServiceDay &day) const
{
    if (day.kind == GtfsImport::ServiceDay::Kind::Any || isEmpty())
        return true;
    const auto found = m_services.constFind(serviceId);
    if (found == m_services.cend())
        return false;
    const Service &service = *found;
    switch (day.kind) {
    case GtfsImport::ServiceDay::Kind::Date:
        // Removed is asked before added, so a date listed as both does not run; either one
        // overrides the calendar row.
        if (service.removed.contains(day.date))
            return false;
        if (service.added.contains(day.date))
            return true;
        // Both end dates are included. calendarDays is used and not weekdays, because an estimated
        // day must not make a service run on dates the feed never listed.
        return service.start.isValid() && service.start <= day.date && day.date <= service.end
            && service.calendarDays[size_t(day.date.dayOfWeek() - 1)];
    case GtfsImport::ServiceDay::Kind::Weekday:
        return std::any_of(service.weekdays.begin(), service.weekdays.begin() + 5, [](bool on) { return on; });
    case GtfsImport::ServiceDay::Kind::Saturday:
        return service.weekdays[5];
    case GtfsImport::ServiceDay::Kind::Holiday:
        return service.weekdays[6];
    case GtfsImport::ServiceDay::Kind::Any:
        break;
    }
    return true;
}

QString ServiceCalendar::daysText(const QSet<QString> &services) const
{
    bool weekday = false, saturday = false, holiday = false;
    // The flags gather over all the services, so one of Mondays and another of Saturdays and
    // Sundays together give "毎日". Ids the calendar does not know add nothing.
    for (const QString &id : services) {
        const auto found = m_services.constFind(id);
        if (found == m_services.cend())
            continue;
        const std::array<bool, 7> &days = found->weekdays;
        weekday = weekday || std::any_of(days.begin(), days.begin() + 5, [](bool on) { return on; });
        saturday = saturday || days[5];
        holiday = holiday || days[6];
    }
    if (weekday && saturday && holiday)
        return QStringLiteral("毎日");
    QStringList parts;
    if (weekday)
        parts << QStringLiteral("平日");
    if (saturday)
        parts << QStringLiteral("土曜");
    if (holiday)
        parts << QStringLiteral("日曜・祝日");
    return parts.join(QStringLiteral("・"));
}
