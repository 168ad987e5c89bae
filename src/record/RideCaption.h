#pragma once

#include "fare/RouteDescription.h"

#include <QDate>
#include <QString>

class SettingsStore;

// What a recording says about its ride besides the board, from the route as RouteStore
// reads it: its fare file and its route description (beside it in the fare folder), which
// also gives the credit of its data. What a file does not give, or a file that cannot be
// read, leaves its texts empty: the rest is shown.
struct RideCaption
{
    QString route;        // the route number as entered
    QString firstStop;
    QString lastStop;
    QString destination;  // the trip's headsign, or the last stop
    QString operatorName;
    QDate date;
    int stops = 0;
    RouteDescription description;
};

// The caption of `route` in the fare folder the settings name, on `date`.
RideCaption rideCaption(const SettingsStore &settings, const QString &route, QDate date);
