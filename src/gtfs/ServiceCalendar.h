#pragma once

#include "gtfs/GtfsImport.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>

#include <array>

class GtfsFeed;

// When a feed's services run, from calendar.txt (days of the week between two dates) and
// calendar_dates.txt (dates added, exception_type 1, or removed, 2); both are optional.
// A weekday is any of Monday to Friday; holidays run the Sunday service, as Japanese
// timetables have it. A service of calendar_dates.txt alone runs on the days of the week
// that most of its dates fall on (a Sunday service with a few Monday holidays is still a
// Sunday service).
class ServiceCalendar
{
public:
    // AppError naming the file and line for a date that is not YYYYMMDD or a column the
    // table must have.
    static ServiceCalendar read(const GtfsFeed &feed);

    // True when the feed has neither table: then every service runs every day.
    bool isEmpty() const { return m_services.isEmpty(); }
    // Whether `service` runs on `day`; Any is every service. A service the calendar does
    // not name runs on no day (but on every day of an empty calendar).
    bool runs(const QString &service, const GtfsImport::ServiceDay &day) const;
    // The days of the week the services run, as a timetable heads them: "平日", "土曜",
    // "日曜・祝日", "平日・土曜", "土曜・日曜・祝日", "毎日", …; "" when none is known.
    QString daysText(const QSet<QString> &services) const;

private:
    struct Service
    {
        std::array<bool, 7> calendarDays{}; // of calendar.txt, Monday first (QDate::dayOfWeek() - 1)
        std::array<bool, 7> weekdays{};     // the days it usually runs on
        QDate start, end;                   // of calendar.txt; invalid when it has no row
        QSet<QDate> added, removed;
    };
    QHash<QString, Service> m_services;
};
