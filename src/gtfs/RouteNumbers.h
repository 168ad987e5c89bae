#pragma once

#include <QList>
#include <QSet>
#include <QStringList>

// The route numbers given to the routes of a feed when many are imported at once: the
// number the user types on the keypad, and so the name of the route's files.
namespace RouteNumbers {

constexpr int kMax = 99999; // the board's route entry holds five digits

// A route's short name as a number of 1..kMax ("12", "012"), or 0 when it is not one.
int fromShortName(const QString &shortName);

// The number for each route, in order. With `first` > 0, the free numbers from `first` on,
// one after another. Otherwise each route whose short name is a free number gets it (the
// first such route when several share one), and the others the lowest free numbers. A
// number in `taken`, or given to another route, is not free; 0 where none is left.
QList<int> propose(const QStringList &shortNames, const QSet<int> &taken, int first = 0);

} // namespace RouteNumbers
