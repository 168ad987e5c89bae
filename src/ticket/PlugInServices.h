#pragma once

#include "ticket/PlgInfo.h"

#include <QString>

#include <memory>

class QComboBox;
class QImage;
class QPaintDevice;
class QWidget;
struct TicketPlugin;

// The ticket plug-in services of the resource library, under their own names and with
// their own arguments and results. A plug-in is a declarative file (see
// docs/ticket-plugins.md); nothing in it runs.

// Why `path` is not a valid plug-in (the key and its place, the line and column, or the
// limit); empty when it is one.
QString ticketPluginRefusal(const QString &path);

// 0 when `path` is not a valid plug-in (`info` is left alone); otherwise 1 and `info`
// holds the plug-in's fourteen values.
int KD4_GetPlgInfo(const QString &path, PlgInfo &info);

// Shows the plug-in's comment in `textBox` (a QTextEdit or QPlainTextEdit). 0 and nothing
// changed when the path is not a plug-in or the box is of another kind.
int KD4_SetPlgComment(const QString &path, QWidget *textBox);

// Adds the plug-in's company names to `list`, after what it holds. 0 when the path is not
// a plug-in.
int KD4_SetCorpAddList(const QString &path, QComboBox *list);

// Draws the ticket onto `surface`, its top-left corner at the surface's. The date text
// comes as mm-dd-yyyy or yyyy/mm/dd; `companyIndex` is the chosen company, -1 for none.
// An empty or invalid path draws nothing and answers 0.
int KD4_DrawSeiriken(const QString &path, QPaintDevice *surface, const QString &stopName,
                     const QString &dateText, const QString &timeText, qint32 routeNumber,
                     qint16 seiriNum, qint16 stopPosition, qint16 companyIndex);
int KD4_DrawSeiriken(const QString &path, QImage &surface, const QString &stopName,
                     const QString &dateText, const QString &timeText, qint32 routeNumber,
                     qint16 seiriNum, qint16 stopPosition, qint16 companyIndex);

// The plug-in at `path`, read once and kept until the file's time stamp or size changes,
// so that drawing at every step does not read the file again. Null when not a plug-in.
std::shared_ptr<const TicketPlugin> cachedTicketPlugin(const QString &path);
