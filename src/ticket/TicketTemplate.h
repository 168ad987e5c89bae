#pragma once

#include <QList>
#include <QString>

#include <optional>

// The texts of a ticket plug-in ("{stop}", "系統 {route:3}", "{year}年{month}月{day}日") are
// templates: literal text with placeholders in braces, "{{" and "}}" for literal braces.
// A template is parsed once when the plug-in is read and expanded at every drawing.
namespace TicketTemplate {

enum class Field {
    Literal,
    Stop,     // stop name
    Date,     // date text as the program passes it (mm-dd-yyyy or yyyy/mm/dd)
    Time,     // hh:mm:ss
    Route,    // route number
    Ticket,   // ticket number
    Position, // stop position in the route
    Company,  // chosen company name
    Year,     // 2009
    Year2,    // 09
    Month,    // 4
    Month2,   // 04
    Day,      // 1
    Day2,     // 01
    Hour,     // 07
    Minute,   // 05
    Second    // 09
};

struct Segment
{
    Field field = Field::Literal;
    QString literal; // for Field::Literal
    int width = 0;   // zero-padded width of a number (route, ticket, position), 0 = as is
    bool operator==(const Segment &) const = default;
};

using Template = QList<Segment>;

// The template of `text`, or nothing when a brace is unbalanced, a placeholder is unknown
// or a width is given where none fits (widths 1..9, numbers only).
std::optional<Template> parse(const QString &text);

// What the placeholders stand for at one drawing.
struct Values
{
    QString stopName;
    QString dateText;
    QString timeText;
    QString company;
    qint32 route = 0;
    qint32 ticket = 0;
    qint32 position = 0;
};

QString expand(const Template &tmpl, const Values &values);

struct DateParts
{
    int year = 0;
    int month = 0;
    int day = 0;
};

// Year, month and day of a date text in either of the program's forms, mm-dd-yyyy or
// yyyy/mm/dd (one-digit month and day accepted); nothing for any other text.
std::optional<DateParts> parseDate(const QString &text);

} // namespace TicketTemplate
