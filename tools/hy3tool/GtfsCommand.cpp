#include "GtfsCommand.h"

#include "FareCommands.h"
#include "ToolIo.h"

#include "fare/Hy3File.h"
#include "fare/RouteFiles.h"
#include "fare/RoutesCsv.h"
#include "gtfs/FeedRoutes.h"
#include "gtfs/GtfsFeed.h"
#include "gtfs/GtfsImport.h"
#include "gtfs/GtfsRouteDescription.h"
#include "gtfs/RouteNumbers.h"
#include "platform/AppError.h"
#include "platform/CommandLineOptions.h"
#include "platform/FileSet.h"

#include <QDir>
#include <QRegularExpression>

namespace GtfsCommand {

namespace {

using ToolIo::kUsageError;

[[noreturn]] void usageError(const QString &text)
{
    throw AppError(kUsageError, QStringLiteral("hy3tool gtfs: ") + text);
}

struct Options
{
    QString feed;
    bool list = false;
    bool all = false;
    int first = 0; // --first; 0 = by the routes' short names
    GtfsImport::Request request;
    QString number;
    QString out;
};

// The command's options, one line each: the name and the value's name (none for a switch).
const CommandLineOptions::Spec kOptions[] = {
    {{QStringLiteral("list")}},         {{QStringLiteral("strict")}},
    {{QStringLiteral("all")}},          {{QStringLiteral("first")}, "N"},
    {{QStringLiteral("route")}, "ROUTE"}, {{QStringLiteral("trip")}, "TRIP"},
    {{QStringLiteral("pattern")}, "N"},  {{QStringLiteral("number")}, "N"},
    {{QStringLiteral("out")}, "FOLDER"},
};

Options parse(const QStringList &args)
{
    QCommandLineParser parser;
    for (const CommandLineOptions::Spec &spec : kOptions)
        parser.addOption(CommandLineOptions::option(spec));
    // --opt VALUE and --opt=VALUE, "--" ending the options (so a feed may start with "-").
    if (!parser.parse(QStringList{QStringLiteral("hy3tool gtfs")} + args)) {
        if (!parser.unknownOptionNames().isEmpty())
            usageError(QStringLiteral("「%1」は分かりません。")
                           .arg(CommandLineOptions::dashed(parser.unknownOptionNames().first())));
        usageError(QStringLiteral("%1 の後に値がありません。").arg(args.value(args.size() - 1)));
    }
    if (const QString twice = CommandLineOptions::repeated(parser); !twice.isEmpty())
        usageError(QStringLiteral("%1 は一度だけ指定できます。").arg(twice));
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        usageError(QStringLiteral("「%1」は分かりません。").arg(positional.at(1)));

    Options options;
    options.feed = positional.value(0);
    options.list = parser.isSet(QStringLiteral("list"));
    options.all = parser.isSet(QStringLiteral("all"));
    if (parser.isSet(QStringLiteral("first"))) {
        const QString text = parser.value(QStringLiteral("first"));
        bool ok = false;
        options.first = text.toInt(&ok);
        if (!ok || options.first < 1 || options.first > RouteNumbers::kMax)
            usageError(QStringLiteral("--first「%1」は 1〜%2 の系統番号ではありません。").arg(text).arg(RouteNumbers::kMax));
    }
    options.request.strict = parser.isSet(QStringLiteral("strict"));
    options.request.routeId = parser.value(QStringLiteral("route"));
    options.request.tripId = parser.value(QStringLiteral("trip"));
    if (parser.isSet(QStringLiteral("pattern"))) {
        const QString text = parser.value(QStringLiteral("pattern"));
        bool ok = false;
        options.request.pattern = text.toInt(&ok);
        if (!ok || options.request.pattern < 1)
            usageError(QStringLiteral("--pattern「%1」は 1 以上の番号ではありません。").arg(text));
    }
    options.number = parser.value(QStringLiteral("number"));
    options.out = parser.value(QStringLiteral("out"));
    if (options.feed.isEmpty())
        usageError(QStringLiteral("フィード（フォルダーか .zip）を指定してください。"));
    if (options.list)
        return options;
    if (options.all) {
        if (options.out.isEmpty())
            usageError(QStringLiteral("--all には --out を指定してください。"));
        if (!options.request.routeId.isEmpty() || !options.number.isEmpty() || options.request.pattern != 0
            || !options.request.tripId.isEmpty())
            usageError(QStringLiteral("--all は --route・--number・--pattern・--trip と一緒に使えません。"));
        return options;
    }
    if (options.first != 0)
        usageError(QStringLiteral("--first は --all と一緒に使います。"));
    if (options.request.routeId.isEmpty() || options.number.isEmpty() || options.out.isEmpty())
        usageError(QStringLiteral("--list か、--route・--number・--out を指定してください。"));
    if (options.request.pattern != 0 && !options.request.tripId.isEmpty())
        usageError(QStringLiteral("--pattern と --trip は一緒に使えません。"));
    // The board's route entry holds up to five digits.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(options.number).hasMatch())
        usageError(QStringLiteral("--number「%1」は 5 桁までの系統番号ではありません。").arg(options.number));
    return options;
}

// Every route of the feed, each with the pattern a single import picks, numbered from
// --first or by short name; a route that cannot be imported is named and left out.
int runAll(const Options &options)
{
    GtfsImport::Batch batch(std::make_unique<GtfsFeed>(options.feed));
    const GtfsImport::Listing &listing = batch.listing();
    if (!QDir(options.out).exists() && !QDir().mkpath(options.out))
        throw AppError(AppError::PathFileAccess, QStringLiteral("%1: フォルダーを作れません。").arg(options.out));
    QList<const GtfsImport::Route *> routes;
    QStringList shortNames;
    for (const GtfsImport::Route &route : listing.routes) {
        if (route.patterns.isEmpty()) {
            ToolIo::warn(QStringLiteral("路線「%1」には便がないので飛ばしました。").arg(route.id));
            continue;
        }
        routes << &route;
        shortNames << route.shortName;
    }
    const QList<int> numbers =
        RouteNumbers::propose(shortNames, FeedRoutes::takenNumbers(options.out, true), options.first);

    const QDir out(options.out);
    QList<RoutesCsv::Entry> entries;
    int failed = 0;
    for (qsizetype i = 0; i < routes.size(); ++i) {
        const QString &routeId = routes[i]->id;
        if (numbers[i] == 0) {
            ToolIo::warn(QStringLiteral("路線「%1」に空いた系統番号がないので飛ばしました。").arg(routeId));
            ++failed;
            continue;
        }
        try {
            const FeedRoutes::RouteOutput made =
                FeedRoutes::make(batch, routeId, 0, numbers[i], options.request.strict);
            for (const QString &warning : made.result.warnings)
                ToolIo::warn(QStringLiteral("路線「%1」: ").arg(routeId) + warning);
            writeFileSet({{out.filePath(fareFileName(QString(), made.number)), made.fareData},
                          {out.filePath(tapeFileName(QString(), made.number)), made.result.announcements},
                          {out.filePath(routeDescriptionFileName(QString(), made.number)), made.description}});
            entries << made.entry;
            ToolIo::printOut(QStringLiteral("%1: 路線 %2 %3（停留所 %4 件、%5 → %6）\n")
                                 .arg(fareFileName(QString(), made.number), routeId, made.entry.name)
                                 .arg(made.result.stops.size())
                                 .arg(made.entry.firstStop, made.entry.lastStop));
        } catch (const AppError &error) {
            ToolIo::printErr(QStringLiteral("hy3tool: 路線「%1」を取り込めません: %2\n").arg(routeId, error.description()));
            ++failed;
        }
    }
    const QString index = out.filePath(RoutesCsv::kFileName);
    writeFileSet({{index, RoutesCsv::write(RoutesCsv::merged(RoutesCsv::readFolder(options.out), entries))}});
    ToolIo::printOut(QStringLiteral("%1: 系統 %2 件\n").arg(index).arg(entries.size()));
    return failed == 0 ? 0 : 1;
}

} // namespace

int run(const QStringList &args)
{
    const Options options = parse(args);
    const GtfsFeed feed(options.feed);
    if (options.list) {
        ToolIo::printOut(GtfsImport::listingText(GtfsImport::list(feed)));
        return 0;
    }
    if (options.all)
        return runAll(options);

    const GtfsImport::Result result = GtfsImport::import(feed, options.request);
    if (result.patternCount > 1 && options.request.pattern == 0 && options.request.tripId.isEmpty())
        ToolIo::warn(QStringLiteral("路線「%1」には停車順が %2 通りあります。便の最も多いパターン 1 を使いました（--pattern か --trip で選べます）。")
                         .arg(options.request.routeId)
                         .arg(result.patternCount));
    for (const QString &warning : result.warnings)
        ToolIo::warn(warning);
    FareCommands::warnAboutRouteSet(result.stops, options.feed);

    const QString number = routeNumberText(options.number);
    const QDir out(options.out);
    if (!out.exists() && !QDir().mkpath(options.out))
        throw AppError(AppError::PathFileAccess, QStringLiteral("%1: フォルダーを作れません。").arg(options.out));
    const QString hy3Path = out.filePath(fareFileName(QString(), number));
    const QString tapePath = out.filePath(tapeFileName(QString(), number));
    const QString describedPath = out.filePath(routeDescriptionFileName(QString(), number));
    const RouteDescription description = describeGtfsRoute(feed, options.request.routeId, result.tripId);
    writeFileSet({{hy3Path, Hy3File::write(result.stops)}, {tapePath, result.announcements},
                  {describedPath, routeDescriptionText(description)}});
    ToolIo::printOut(QStringLiteral("%1: 停留所 %2 件（路線 %3 パターン %4）\n%5: 放送 %2 行\n")
                         .arg(hy3Path)
                         .arg(result.stops.size())
                         .arg(options.request.routeId)
                         .arg(result.patternNumber)
                         .arg(tapePath));
    return 0;
}

} // namespace GtfsCommand
