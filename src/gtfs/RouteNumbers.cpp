/*
 * Hands out route numbers in up to two passes: short names first claim their own numbers, then a
 * rising counter fills the entries still 0.
 */
#include "gtfs/RouteNumbers.h"

#include <QRegularExpression>

namespace RouteNumbers {

int fromShortName(const QString &shortName)
{
    // At most five digits keeps the value within kMax and toInt() from overflowing.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(shortName.trimmed()).hasMatch())
        return 0;
    return shortName.trimmed().toInt();
}

QList<int> propose(const QStringList &shortNames, const QSet<int> &taken, int first)
{
    QList<int> numbers(shortNames.size(), 0);
    QSet<int> used = taken;
    if (first <= 0) {
        for (qsizetype i = 0; i < shortNames.size(); ++i) {
            const int own = fromShortName(shortNames[i]);
            if (own > 0 && !used.contains(own)) {
                numbers[i] = own;
                used.insert(own);
            }
        }
    }
    // With 1 taken, the names "12", "A", "12" give 12, 2, 3: the second "12" finds its number
    // used.
    int next = first > 0 ? first : 1;
    for (int &number : numbers) {
        if (number != 0)
            continue;
        while (next <= kMax && used.contains(next))
            ++next;
        if (next > kMax)
            break;
        number = next;
        used.insert(next++);
    }
    return numbers;
}

} // namespace RouteNumbers
