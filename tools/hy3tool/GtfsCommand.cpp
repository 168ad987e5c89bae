/*
 * Turns the words after "hy3tool gtfs" into a listing, one imported route or a batch of routes.
 * parse settles which options fit together before a feed is opened, so the later steps rely on the
 * combination they receive and do not check it again. Both import paths pass through
 * checkBeforeImport first and then write into the one folder given by --out. A failure while
 * importing a single route leaves as an exception, while the batch prints what went wrong with a
 * pattern, goes on with the others and shows it in the exit status.
 */
#include "GtfsCommand.h"

#include "FareCommands.h"
#include "ToolIo.h"

#include "fare/RouteFiles.h"
#include "fare/RouteStore.h"
#include "fare/RoutesCsv.h"
#include "gtfs/FeedRoutes.h"
#include "gtfs/GtfsFeed.h"
#include "gtfs/GtfsImport.h"
#include "gtfs/RouteNumbers.h"
#include "platform/AppError.h"
#include "platform/CommandLineOptions.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>

#include <cstdio>

namespace GtfsCommand {

namespace {

using ToolIo::kUsageError;

// Does not return, so the checks in parse and serviceDay need no else branch: whatever follows a
// call has passed the check.
[[noreturn]] void usageError(const QString &text)
{
    throw AppError(kUsageError, QStringLiteral("hy3tool gtfs: ") + text);
}

// What parse lets through depends on the mode. With list set, number and out may be empty. With
// all set, out is filled while the route, trip and number are empty and the pattern is 0.
// Otherwise route, number and out are all filled, and at most one of pattern and trip is given.
struct Options
{
    QString feed;
    bool list = false;
    bool all = false;
    bool mainOnly = false; // --main
    int first = 0;         // --first; 0 = by the routes' short names
    GtfsImport::Request request;
    // Kept as typed, so 007 and 7 are still different texts here; runOne passes it through
    // routeNumberText before it names any file.
    QString number;
    QString out;
};

// The command's options, one line each: the name and the value's name (none for a switch).
const CommandLineOptions::Spec kOptions[] = {
    {{QStringLiteral("list")}},           {{QStringLiteral("strict")}},
    {{QStringLiteral("all")}},            {{QStringLiteral("main")}},
    {{QStringLiteral("first")}, "N"},     {{QStringLiteral("route")}, "ROUTE"},
    {{QStringLiteral("trip")}, "TRIP"},   {{QStringLiteral("pattern")}, "N"},
    {{QStringLiteral("number")}, "N"},    {{QStringLiteral("out")}, "FOLDER"},
    {{QStringLiteral("date")}, "YYYYMMDD"}, {{QStringLiteral("service")}, "DAY"},
    {{QStringLiteral("keep-platforms")}}, {{QStringLiteral("without-fares")}},
};

// --date or --service: the day whose trips rank the patterns and give the trip's times.
GtfsImport::ServiceDay serviceDay(const QCommandLineParser &parser)
{
    using Kind = GtfsImport::ServiceDay::Kind;
    const bool date = parser.isSet(QStringLiteral("date"));
    const bool service = parser.isSet(QStringLiteral("service"));
    if (date && service)
        usageError(QStringLiteral("--date と --service は一緒に使えません。"));
    // Two tests are needed: the expression insists on exactly eight ASCII digits, and QDate
    // insists on a day that exists. 20270230 passes the first and fails the second.
    if (date) {
        const QString text = parser.value(QStringLiteral("date"));
        static const QRegularExpression digits(QStringLiteral("^[0-9]{8}$"));
        const QDate day = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        if (!digits.match(text).hasMatch() || !day.isValid())
            usageError(QStringLiteral("--date「%1」は YYYYMMDD の日付ではありません。").arg(text));
        return {Kind::Date, day};
    }
    if (service) {
        const QString text = parser.value(QStringLiteral("service"));
        const std::pair<const char *, Kind> kinds[] = {
            {"weekday", Kind::Weekday}, {"saturday", Kind::Saturday}, {"holiday", Kind::Holiday}};
        // The comparison is exact and case-sensitive, so "Weekday" is refused. A kind of day
        // carries no date, hence the empty second member.
        for (const auto &[name, kind] : kinds)
            if (text == QLatin1String(name))
                return {kind, {}};
        usageError(QStringLiteral("--service「%1」は weekday・saturday・holiday のどれでもありません。").arg(text));
    }
    // Neither option was given: the default ServiceDay goes to the import, which is not an error.
    return {};
}

Options parse(const QStringList &args)
{
    // QCommandLineParser takes the first entry of its list for the program's name and skips it. A
    // name is therefore put before args below; without it the first real argument would be lost.
    QCommandLineParser parser;
    for (const CommandLineOptions::Spec &spec : kOptions)
        parser.addOption(CommandLineOptions::option(spec));
    // --opt VALUE and --opt=VALUE, "--" ending the options (so a feed may start with "-").
    if (!parser.parse(QStringList{QStringLiteral("hy3tool gtfs")} + args)) {
        // Parsing can fail without an unknown option, as when an option that takes a value ends
        // the line. The message then names the last argument: for "FEED --out" that is --out.
        if (!parser.unknownOptionNames().isEmpty())
            usageError(QStringLiteral("「%1」は分かりません。")
                           .arg(CommandLineOptions::dashed(parser.unknownOptionNames().first())));
        usageError(QStringLiteral("%1 の後に値がありません。").arg(args.value(args.size() - 1)));
    }
    // The parser itself accepts an option given twice and value() returns the last one, so a
    // repeated option would quietly override the earlier one.
    if (const QString twice = CommandLineOptions::repeated(parser); !twice.isEmpty())
        usageError(QStringLiteral("%1 は一度だけ指定できます。").arg(twice));
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        usageError(QStringLiteral("「%1」は分かりません。").arg(positional.at(1)));

    Options options;
    // value(0) gives an empty string when there is no positional argument. That is reported
    // further down, after the option values have been checked, so a bad --first is named before a
    // missing feed.
    options.feed = positional.value(0);
    options.list = parser.isSet(QStringLiteral("list"));
    options.all = parser.isSet(QStringLiteral("all"));
    options.mainOnly = parser.isSet(QStringLiteral("main"));
    // 0 means "not given" in Options, so it must not be accepted as typed input. Text that is no
    // number also ends here, since toInt then clears ok.
    if (parser.isSet(QStringLiteral("first"))) {
        const QString text = parser.value(QStringLiteral("first"));
        bool ok = false;
        options.first = text.toInt(&ok);
        if (!ok || options.first < 1 || options.first > RouteNumbers::kMax)
            usageError(QStringLiteral("--first「%1」は 1〜%2 の系統番号ではありません。").arg(text).arg(RouteNumbers::kMax));
    }
    options.request.strict = parser.isSet(QStringLiteral("strict"));
    options.request.keepPlatforms = parser.isSet(QStringLiteral("keep-platforms"));
    options.request.withoutFares = parser.isSet(QStringLiteral("without-fares"));
    options.request.service = serviceDay(parser);
    options.request.routeId = parser.value(QStringLiteral("route"));
    options.request.tripId = parser.value(QStringLiteral("trip"));
    // Counted from 1 as in the listing, with 0 again meaning "not given". There is no upper limit
    // here because the feed has not been read yet and its number of patterns is unknown.
    if (parser.isSet(QStringLiteral("pattern"))) {
        const QString text = parser.value(QStringLiteral("pattern"));
        bool ok = false;
        options.request.pattern = text.toInt(&ok);
        if (!ok || options.request.pattern < 1)
            usageError(QStringLiteral("--pattern「%1」は 1 以上の番号ではありません。").arg(text));
    }
    // An option that is absent and one with an empty value both give an empty string, so the
    // isEmpty tests below treat them alike as missing.
    options.number = parser.value(QStringLiteral("number"));
    options.out = parser.value(QStringLiteral("out"));
    if (options.feed.isEmpty())
        usageError(QStringLiteral("フィード（フォルダーか .zip）を指定してください。"));
    // A listing writes no files, so it leaves before the import options are required or compared
    // with one another. Their values have still been checked above: a --first that is no number
    // fails even with --list.
    if (options.list)
        return options;
    if (options.all) {
        if (options.out.isEmpty())
            usageError(QStringLiteral("--all には --out を指定してください。"));
        // Each of these picks or names a single route, which would contradict importing them all.
        if (!options.request.routeId.isEmpty() || !options.number.isEmpty() || options.request.pattern != 0
            || !options.request.tripId.isEmpty())
            usageError(QStringLiteral("--all は --route・--number・--pattern・--trip と一緒に使えません。"));
        return options;
    }
    // From here on one route is imported. --first and --main would have no effect on it, so they
    // are refused rather than ignored.
    if (options.first != 0)
        usageError(QStringLiteral("--first は --all と一緒に使います。"));
    if (options.mainOnly)
        usageError(QStringLiteral("--main は --all と一緒に使います。"));
    if (options.request.routeId.isEmpty() || options.number.isEmpty() || options.out.isEmpty())
        usageError(QStringLiteral("--list か、--route・--number・--out を指定してください。"));
    if (options.request.pattern != 0 && !options.request.tripId.isEmpty())
        usageError(QStringLiteral("--pattern と --trip は一緒に使えません。"));
    // The board's route entry holds up to five digits.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    // Leading zeros are allowed: 310 and 00310 both pass, while 123456, -1 and 12a do not.
    if (!digits.match(options.number).hasMatch())
        usageError(QStringLiteral("--number「%1」は 5 桁までの系統番号ではありません。").arg(options.number));
    return options;
}

// Before any work: a feed without fares is imported only when asked to (every fare 0),
// and the folder must take files.
void checkBeforeImport(const GtfsFeed &feed, const Options &options)
{
    if (GtfsImport::hasNoFareTables(feed)) {
        if (!options.request.withoutFares)
            throw AppError(AppError::BadFileFormat,
                           QStringLiteral("%1: 運賃の表（fare_attributes.txt と fare_rules.txt）がありません。"
                                          "運賃を 0 のままにして取り込むには --without-fares を付けてください。")
                               .arg(options.feed));
        ToolIo::warn(QStringLiteral("%1: 運賃の表がないので、運賃はすべて 0 にします（--without-fares）。").arg(options.feed));
    }
    // The optional holds the reason for the refusal and is empty when the folder will do. Asking
    // now spares the user a whole import that could not be saved.
    if (const std::optional<QString> refused = RouteStore::unwritableFolder(options.out))
        throw AppError(AppError::PathFileAccess, *refused);
    for (const QString &notice : RouteStore::keptRowNotices(options.out))
        ToolIo::warn(notice);
}

// The import's warnings, each after `label`, and one for a route that got no fare at all
// from a feed that has fares (its files are written all the same, every fare 0).
void warnAbout(const QStringList &warnings, bool hasNoFare, const QString &label, bool feedHasFares)
{
    // The label brings its own separator, as runAll's "路線「R1」: " does; runOne passes an empty one
    // because it has a single route to speak of.
    for (const QString &warning : warnings)
        ToolIo::warn(label + warning);
    // For a feed without fare tables checkBeforeImport has already warned once, so repeating it
    // for each route would only add noise.
    if (feedHasFares && hasNoFare)
        ToolIo::warn(label + QStringLiteral("運賃が 1 つもありません（運賃をすべて 0 にして書きました）。"));
}

// "路線「R1」" for a route of one pattern, "路線「R1」パターン 2" for one of several.
QString patternLabel(const GtfsImport::Route &route, int pattern)
{
    // The index counts from 0 and the text from 1, as --pattern does: index 1 is shown as パターン 2.
    const QString label = QStringLiteral("路線「%1」").arg(route.id);
    return route.patterns.size() > 1 ? label + QStringLiteral("パターン %1").arg(pattern + 1) : label;
}

// One line of --all per route written: its files, feed route, name and pattern, and what
// its row of routes.csv says of that pattern.
QString madeLine(const GtfsImport::Route &route, int pattern, const FeedRoutes::Made &made)
{
    // Details that the feed left empty are dropped instead of being printed as blanks; the number
    // of stops and the first and last stop are always shown.
    const RoutesCsv::Entry &entry = made.entry;
    QStringList about;
    if (!entry.direction.isEmpty())
        about << QStringLiteral("方向 %1").arg(entry.direction);
    if (!entry.headsign.isEmpty())
        about << QStringLiteral("行先 %1").arg(entry.headsign);
    if (!entry.trips.isEmpty())
        about << QStringLiteral("%1 便").arg(entry.trips);
    if (!entry.serviceDays.isEmpty())
        about << entry.serviceDays;
    about << QStringLiteral("停留所 %1 件").arg(made.stops)
          << QStringLiteral("%1 → %2").arg(entry.firstStop, entry.lastStop);
    return QStringLiteral("%1: 路線 %2 %3 パターン %4（%5）\n")
        .arg(fareFileName(QString(), entry.number), route.id, GtfsImport::routeName(route))
        .arg(pattern + 1)
        .arg(about.join(QStringLiteral("、")));
}

// Every pattern of every route (or with --main the main one of each direction), each
// under its own number from --first or by short name; a pattern that cannot be imported
// is named and left out.
int runAll(const Options &options)
{
    auto feed = std::make_unique<GtfsFeed>(options.feed);
    checkBeforeImport(*feed, options);
    // Must be asked before the feed is moved into the batch on the next line, since the pointer is
    // null afterwards.
    const bool feedHasFares = !GtfsImport::hasNoFareTables(*feed);
    GtfsImport::Batch batch(std::move(feed), options.request.service);
    // A reference into the batch, also used by the report hook below, so the batch has to live
    // until importAll has returned.
    const GtfsImport::Listing &listing = batch.listing();
    for (const GtfsImport::Route &route : listing.routes)
        if (route.patterns.isEmpty())
            ToolIo::warn(QStringLiteral("路線「%1」には便がないので飛ばしました。").arg(route.id));

    // Positions in this list identify the jobs: the hook finds its pattern with
    // chosen.at(made.job). Reordering or filtering the list after the jobs are made would put
    // reports under the wrong route.
    const QList<FeedRoutes::PatternRef> chosen = FeedRoutes::chosenPatterns(listing, options.mainOnly);
    const QList<int> numbers =
        FeedRoutes::proposedNumbers(listing, chosen, FeedRoutes::takenNumbers(options.out, true), options.first);
    int written = 0;
    FeedRoutes::Hooks hooks;
    // Takes the outcome of one job. A pattern without a number or with an error is reported and
    // left there; one that was imported gets its warnings and its line, and is counted in written.
    hooks.report = [&](const FeedRoutes::Made &made) {
        const FeedRoutes::PatternRef &pattern = chosen.at(made.job);
        const GtfsImport::Route &route = listing.routes.at(pattern.route);
        const QString label = patternLabel(route, pattern.pattern);
        // 0 stands for "no number was free", so there is no file to speak of. It is tested first
        // because the line for a finished route is built from its number.
        if (made.number == 0) {
            ToolIo::warn(label + QStringLiteral("に空いた系統番号がないので飛ばしました。"));
            return;
        }
        if (!made.error.isEmpty()) {
            ToolIo::printErr(QStringLiteral("hy3tool: %1を取り込めません: %2\n").arg(label, made.error));
            return;
        }
        warnAbout(made.warnings, made.hasNoFare, label + QStringLiteral(": "), feedHasFares);
        ToolIo::printOut(madeLine(route, pattern.pattern, made));
        // Each line as it happens, for a pipe that shows a long run's progress.
        std::fflush(stdout);
        ++written;
    };
    const int failed = FeedRoutes::importAll(batch, FeedRoutes::jobsOf(listing, chosen, numbers),
                                             {options.out, options.out}, options.request, hooks);
    // Printed even when nothing was written, with a count of 0. One failed job makes the exit
    // status 1 although the other routes are in the folder.
    ToolIo::printOut(QStringLiteral("%1: 系統 %2 件\n").arg(QDir(options.out).filePath(RoutesCsv::kFileName)).arg(written));
    return failed == 0 ? 0 : 1;
}

// One route, as --route, --pattern or --trip and --number choose it.
int runOne(const Options &options)
{
    const GtfsFeed feed(options.feed);
    checkBeforeImport(feed, options);
    GtfsImport::Result result = GtfsImport::import(feed, options.request);
    // Speaks up only when the choice was left open: with --pattern or --trip the user has already
    // decided which stop order to take.
    if (result.patternCount > 1 && options.request.pattern == 0 && options.request.tripId.isEmpty())
        ToolIo::warn(QStringLiteral("路線「%1」には停車順が %2 通りあります。便の最も多いパターン 1 を使いました（--pattern か --trip で選べます）。")
                         .arg(options.request.routeId)
                         .arg(result.patternCount));
    warnAbout(result.warnings, result.hasNoFare(), QString(), !GtfsImport::hasNoFareTables(feed));
    FareCommands::warnAboutRouteSet(result.route.stops, options.feed);

    // The number has to be set before the write, and the two file names printed below are made
    // from the same value.
    result.route.number = routeNumberText(options.number);
    RouteStore::write({options.out, options.out}, result.route);
    const QDir out(options.out);
    // %2 stands in the text twice and QString::arg fills both places with the number of stops: 12
    // stops give "停留所 12 件" and "放送 12 行".
    ToolIo::printOut(QStringLiteral("%1: 停留所 %2 件（路線 %3 パターン %4）\n%5: 放送 %2 行\n")
                         .arg(out.filePath(fareFileName(QString(), result.route.number)))
                         .arg(result.route.stops.size())
                         .arg(options.request.routeId)
                         .arg(result.patternNumber)
                         .arg(out.filePath(tapeFileName(QString(), result.route.number))));
    return 0;
}

} // namespace

int run(const QStringList &args)
{
    // Options are settled first, so a usage error is reported without reading a feed that may be
    // large.
    const Options options = parse(args);
    if (options.list) {
        // Listing needs neither fares nor an output folder, so it does not go through
        // checkBeforeImport.
        const GtfsFeed feed(options.feed);
        ToolIo::printOut(GtfsImport::listingText(GtfsImport::list(feed, options.request.service)));
        return 0;
    }
    return options.all ? runAll(options) : runOne(options);
}

} // namespace GtfsCommand
