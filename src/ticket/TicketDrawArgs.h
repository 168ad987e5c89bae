#pragma once

#include <QString>

// The arguments of the ticket drawing call, in its order (the drawing surface, the second
// argument, is the console's preview picture).
struct TicketDrawArgs
{
    QString plugInPath;
    QString stopName;
    QString dateText;
    QString timeText;
    qint32 routeNumber = 0;
    qint16 seiriNum = 0;
    qint16 stopPosition = 0;
    qint16 companyIndex = -1;
};
