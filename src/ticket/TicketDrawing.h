#pragma once

#include "ticket/TicketPlugin.h"
#include "ticket/TicketTemplate.h"

#include <QSize>

class QPainter;

// Pixels of a ticket's preview for its size in twips (15 twips to the pixel).
QSize ticketPixelSize(const PlgInfo &info);

// The company name printed for `index` (the console's list position, -1 when none is
// chosen): that entry, else the plug-in's first name, else nothing.
QString ticketCompany(const TicketPlugin &plugin, int index);

// Paints the ticket with its top-left corner at the painter's origin: the background over
// the ticket's size, then every element in the order of the file.
void drawTicket(QPainter &painter, const TicketPlugin &plugin, const TicketTemplate::Values &values);
