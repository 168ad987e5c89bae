#include "board/LcdLayout.h"

#include "announce/SpeechEnglish.h"
#include "announce/SpeechReading.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>

namespace {

// A cell's size in fare-digit heights: four digits and room around them across; a number
// line, the fare and a gap down.
constexpr double kCellWidth = 2.8;
constexpr double kCellHeight = 1.9;
// The heading band, in parts of the screen's height, and the margin around the grid.
constexpr int kHeadingParts = 10;
constexpr int kMarginParts = 60;

// The largest fare text of `count` cells on `grid`, and the grid's rows and columns.
struct Fit
{
    int text = 0;
    int rows = 0;
    int columns = 0;
};

Fit bestFit(int count, const QSize &grid, int maxText)
{
    Fit best;
    for (int columns = 1; columns <= count; ++columns) {
        const int rows = (count + columns - 1) / columns;
        const double text = std::min(grid.width() / (columns * kCellWidth), grid.height() / (rows * kCellHeight));
        const int pixels = std::min(int(std::floor(text)), maxText);
        // Equal text: the fewer cells left empty; then the first found, the fewer columns.
        if (pixels > best.text || (pixels == best.text && rows * columns < best.rows * best.columns))
            best = {pixels, rows, columns};
    }
    return best;
}

// The English line of a stop the route gives no English name: its reading romanised.
QString romanised(const BoardStop &stop)
{
    // A reading is kana already; the analyser would take a は in it for the particle.
    return hepburn(stop.reading.trimmed().isEmpty() ? lcdNameKana(stop.name) : spokenKana(stop.reading));
}

} // namespace

LcdFareTable layOutFareTable(int tickets, const QSize &screen, const LcdTableLimits &limits)
{
    LcdFareTable table;
    table.tickets = std::max(tickets, 0);
    const int margin = screen.height() / kMarginParts;
    table.heading = QRect(margin, margin, screen.width() - 2 * margin, screen.height() / kHeadingParts);
    table.grid = QRect(margin, table.heading.bottom() + 1 + margin, screen.width() - 2 * margin,
                       screen.height() - table.heading.bottom() - 1 - 2 * margin);
    if (table.tickets == 0 || table.grid.isEmpty())
        return table;
    for (int pages = 1; pages <= table.tickets; ++pages) {
        const int perPage = (table.tickets + pages - 1) / pages;
        const Fit fit = bestFit(perPage, table.grid.size(), limits.maxText);
        if (fit.text >= limits.minText || pages == table.tickets) {
            table.pages = pages;
            table.perPage = perPage;
            table.rows = fit.rows;
            table.columns = fit.columns;
            table.textPixels = fit.text;
            break;
        }
    }
    return table;
}

int LcdFareTable::pageOf(int index) const
{
    return perPage > 0 ? index / perPage : 0;
}

int LcdFareTable::firstOf(int page) const
{
    return page * perPage;
}

int LcdFareTable::countOf(int page) const
{
    return std::clamp(tickets - firstOf(page), 0, perPage);
}

QRect LcdFareTable::cellRect(int index) const
{
    if (columns <= 0 || rows <= 0)
        return {};
    const int at = index - firstOf(pageOf(index));
    // The cells share the grid; what the text leaves over is spread between them.
    const int width = grid.width() / columns;
    const int height = grid.height() / rows;
    return QRect(grid.left() + (at % columns) * width, grid.top() + (at / columns) * height, width, height);
}

QRect LcdFareTable::numberRect(int index) const
{
    const QRect cell = cellRect(index);
    const int line = int(textPixels * 0.6);
    const int gap = (cell.height() - line - textPixels) / 3;
    // A gap either side keeps neighbouring cells apart.
    const int side = std::max(2, cell.width() / 24);
    return QRect(cell.left() + side, cell.top() + gap, cell.width() - 2 * side, line);
}

QRect LcdFareTable::fareRect(int index) const
{
    const QRect number = numberRect(index);
    const int gap = number.top() - cellRect(index).top();
    return QRect(number.left(), number.bottom() + 1 + gap, number.width(), textPixels);
}

QString lcdPageText(int page, int pages)
{
    return pages > 1 ? QStringLiteral("%1/%2").arg(page + 1).arg(pages) : QString();
}

int lcdDueTurn(qint64 elapsedMs, qint64 turnMs, int count)
{
    if (count <= 1 || turnMs <= 0 || elapsedMs < 0)
        return 0;
    return int((elapsedMs / turnMs) % count);
}

std::vector<std::pair<QString, QString>> lcdNameRound(const BoardStop &stop)
{
    std::vector<std::pair<QString, QString>> round;
    auto add = [&round](const QString &tag, const QString &name) {
        if (!name.isEmpty())
            round.emplace_back(tag, name);
    };
    add(QStringLiteral("ja"), stop.name);
    const QString english = stop.names.value(QStringLiteral("en"));
    add(QStringLiteral("en"), english.trimmed().isEmpty() ? romanised(stop) : english);
    if (stop.reading != stop.name)
        add(QStringLiteral("ja-Hira"), stop.reading);
    for (auto it = stop.names.begin(); it != stop.names.end(); ++it)
        if (it.key() != QLatin1String("en"))
            add(it.key(), it.value());
    return round;
}

QString lcdNameKana(const QString &name)
{
    if (name.trimmed().isEmpty())
        return {};
    // The board asks for the same few names at every turn and paint.
    static QMutex mutex;
    static SpeechReading reading;
    static bool loadTried = false;
    static QHash<QString, QString> known;
    constexpr qsizetype kKnownNames = 512;
    const QMutexLocker lock(&mutex);
    if (!loadTried) {
        loadTried = true;
        reading.load();
    }
    const auto it = known.constFind(name);
    if (it != known.constEnd())
        return *it;
    if (known.size() >= kKnownNames)
        known.clear();
    return *known.insert(name, reading.kana(name));
}
