/*
 * Ticket texts are turned by parse() into a list of segments, each a run of literal characters or
 * one placeholder with its width, and expand() walks that list and joins the pieces for one set of
 * values. The syntax is checked in parse() alone, so expand() has no failure result: a date or
 * time part it cannot obtain becomes an empty string. Between calls only the two compiled date
 * patterns are kept, so one template can be expanded repeatedly with different values.
 */
#include "ticket/TicketTemplate.h"

#include <QDate>
#include <QRegularExpression>

namespace TicketTemplate {
namespace {

struct Placeholder
{
    const char16_t *name;
    Field field;
    bool takesWidth;
};

// Names are compared whole and case-sensitively, so the order of the entries does not matter and
// "year" cannot be taken for "year2".
constexpr Placeholder kPlaceholders[] = {
    {u"stop", Field::Stop, false},       {u"date", Field::Date, false},
    {u"time", Field::Time, false},       {u"route", Field::Route, true},
    {u"ticket", Field::Ticket, true},    {u"position", Field::Position, true},
    {u"company", Field::Company, false}, {u"year", Field::Year, false},
    {u"year2", Field::Year2, false},     {u"month", Field::Month, false},
    {u"month2", Field::Month2, false},   {u"day", Field::Day, false},
    {u"day2", Field::Day2, false},       {u"hour", Field::Hour, false},
    {u"minute", Field::Minute, false},   {u"second", Field::Second, false},
};

// Takes the text between the braces: "route:3" gives Field::Route with width 3, "route" the same
// field with width 0. An empty or unknown name gives nothing.
std::optional<Segment> placeholder(QStringView inner)
{
    QStringView name = inner;
    int width = 0;
    if (const qsizetype colon = inner.indexOf(u':'); colon >= 0) {
        name = inner.left(colon);
        const QStringView digits = inner.mid(colon + 1);
        // The size is tested first because digits[0] needs a character to read. "route:",
        // "route:0" and "route:12" all fail here.
        if (digits.size() != 1 || digits[0] < u'1' || digits[0] > u'9')
            return std::nullopt;
        width = digits[0].unicode() - u'0';
    }
    for (const Placeholder &p : kPlaceholders) {
        if (name == QStringView(p.name)) {
            if (width > 0 && !p.takesWidth)
                return std::nullopt;
            return Segment{p.field, {}, width};
        }
    }
    return std::nullopt;
}

// Joins neighbouring characters into one segment, so "a{{b" ends up as the single literal "a{b"
// and not as three segments.
void appendLiteral(Template &out, QChar c)
{
    if (out.isEmpty() || out.last().field != Field::Literal)
        out.append(Segment{});
    out.last().literal.append(c);
}

QString number(qint32 value, int width)
{
    // With width 3, 7 becomes "007" and 1234 stays "1234". Negative values skip the padding, as Qt
    // may put the zeros before the minus sign.
    return width > 0 && value >= 0 ? QStringLiteral("%1").arg(value, width, 10, QChar(u'0'))
                     : QString::number(value);
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0'));
}

// hh, mm or ss of an hh:mm:ss text; empty when the text has another shape.
QString timePart(const QString &time, int index)
{
    // The pieces are passed on as they stand: "7:5:9" gives "5" for index 1, without a leading
    // zero. The index must be 0 to 2.
    const QStringList parts = time.split(u':');
    return parts.size() == 3 ? parts[index] : QString();
}

} // namespace

std::optional<Template> parse(const QString &text)
{
    Template out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'}') {
            // Outside a placeholder a closing brace counts only when doubled; the extra ++i steps
            // over the second one.
            if (i + 1 < text.size() && text[i + 1] == u'}') {
                appendLiteral(out, c);
                ++i;
                continue;
            }
            return std::nullopt;
        }
        if (c != u'{') {
            appendLiteral(out, c);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'{') {
            appendLiteral(out, c);
            ++i;
            continue;
        }
        // For "{route:3}" at i = 0, close is 8 and the 7 characters between are looked up. Setting
        // i to close lets the loop go on just after the brace.
        const qsizetype close = text.indexOf(u'}', i + 1);
        if (close < 0)
            return std::nullopt;
        const auto segment = placeholder(QStringView(text).mid(i + 1, close - i - 1));
        if (!segment)
            return std::nullopt;
        out.append(*segment);
        i = close;
    }
    return out;
}

std::optional<DateParts> parseDate(const QString &text)
{
    static const QRegularExpression monthFirst(QStringLiteral("^(\\d{1,2})-(\\d{1,2})-(\\d{4})$"));
    static const QRegularExpression yearFirst(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    DateParts parts;
    if (const auto m = monthFirst.match(text); m.hasMatch())
        parts = {m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt()};
    else if (const auto y = yearFirst.match(text); y.hasMatch())
        parts = {y.captured(1).toInt(), y.captured(2).toInt(), y.captured(3).toInt()};
    else
        return std::nullopt;
    // The patterns check only the shape: "02-30-2009" matches but is no calendar day.
    if (!QDate::isValid(parts.year, parts.month, parts.day))
        return std::nullopt;
    return parts;
}

QString expand(const Template &tmpl, const Values &values)
{
    const std::optional<DateParts> date = parseDate(values.dateText);
    // A date text in neither form leaves the single parts empty, while Field::Date still prints
    // the text unchanged.
    auto datePart = [&](auto pick) { return date ? pick(*date) : QString(); };
    QString out;
    for (const Segment &s : tmpl) {
        switch (s.field) {
        case Field::Literal: out += s.literal; break;
        case Field::Stop: out += values.stopName; break;
        case Field::Date: out += values.dateText; break;
        case Field::Time: out += values.timeText; break;
        case Field::Route: out += number(values.route, s.width); break;
        case Field::Ticket: out += number(values.ticket, s.width); break;
        case Field::Position: out += number(values.position, s.width); break;
        case Field::Company: out += values.company; break;
        case Field::Year: out += datePart([](DateParts d) { return QString::number(d.year); }); break;
        case Field::Year2: out += datePart([](DateParts d) { return twoDigits(d.year % 100); }); break;
        case Field::Month: out += datePart([](DateParts d) { return QString::number(d.month); }); break;
        case Field::Month2: out += datePart([](DateParts d) { return twoDigits(d.month); }); break;
        case Field::Day: out += datePart([](DateParts d) { return QString::number(d.day); }); break;
        case Field::Day2: out += datePart([](DateParts d) { return twoDigits(d.day); }); break;
        case Field::Hour: out += timePart(values.timeText, 0); break;
        case Field::Minute: out += timePart(values.timeText, 1); break;
        case Field::Second: out += timePart(values.timeText, 2); break;
        }
    }
    return out;
}

} // namespace TicketTemplate
