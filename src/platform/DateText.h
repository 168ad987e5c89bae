#pragma once

#include <QDateTime>
#include <QString>

// The date and time texts of the ticket: the system date as mm-dd-yyyy, a fixed date
// as yyyy/mm/dd (kept as the user chose it), the time as hh:mm:ss on a 24-hour clock.
namespace DateText {

inline QString systemDate(const QDateTime &now)
{
    return now.date().toString(QStringLiteral("MM-dd-yyyy"));
}

inline QString fixedDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

inline QString time(const QDateTime &now)
{
    return now.time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace DateText
