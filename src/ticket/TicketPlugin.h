#pragma once

#include "ticket/PlgInfo.h"
#include "ticket/TicketTemplate.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

// One thing a ticket plug-in draws, in pixels of the ticket (15 twips to the pixel).
struct TicketElement
{
    enum class Kind { Line, Box, Text, Barcode };
    enum class Align { Left, Center, Right };

    Kind kind = Kind::Box;
    QRectF rect;                 // box, text, barcode
    QPointF from, to;            // line
    qreal lineWidth = 1;         // line, box outline (0 = none)
    Qt::PenStyle lineStyle = Qt::SolidLine;
    QColor colour = Qt::black;   // line, outline, text, bars
    std::optional<QColor> fill;  // box
    qreal radius = 0;            // box corners
    TicketTemplate::Template text; // text; barcode data
    QString family;              // text: installed face
    int pixelSize = 12;
    int weight = 400;            // 100..900
    Align align = Align::Left;
    int symbology = 0;           // barcode: zint's number
};

// A ticket plug-in as read from its file.
struct TicketPlugin
{
    PlgInfo info;
    QString comment;
    QStringList companies;
    QColor background = Qt::white;
    QList<TicketElement> elements;
};

// The limits that keep a hostile or broken file harmless.
namespace TicketPluginLimits {
constexpr qint64 kMaxFileBytes = 64 * 1024;
constexpr int kMaxElements = 200;
constexpr int kMaxTextLength = 200;    // a text or barcode template
constexpr int kMaxCommentLength = 4000;
constexpr int kMaxCompanies = 16;
constexpr int kMaxCompanyLength = 40;
constexpr int kMinPreviewTwips = 300;  // 20 pixels
constexpr int kMaxPreviewTwips = 15000; // 1000 pixels
constexpr qreal kMaxCoordinate = 1000; // pixels
} // namespace TicketPluginLimits

// The plug-in in `bytes` (UTF-8 JSON, an optional byte-order mark), or nothing when the
// text breaks any rule of the format: every key known, every value of its type and range.
// `reason`, when given, receives what broke the rule: the key and its place
// ("elements[2].rect[3]: …"), the line and column of a JSON syntax error, or the limit.
std::optional<TicketPlugin> readTicketPlugin(const QByteArray &bytes, QString *reason = nullptr);

// The same for a file; nothing when it is missing, not a plain file or too large.
std::optional<TicketPlugin> loadTicketPlugin(const QString &path, QString *reason = nullptr);
