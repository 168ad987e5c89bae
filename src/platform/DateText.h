#pragma once

#include <QDateTime>
#include <QString>

#include <algorithm>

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

// A length of time as mm:ss (minutes past 99 keep counting), as recordings show it.
inline QString minutesSeconds(qint64 ms)
{
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

} // namespace DateText
