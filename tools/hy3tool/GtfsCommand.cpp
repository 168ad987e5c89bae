#include "GtfsCommand.h"

#include "FareCommands.h"
#include "ToolIo.h"

#include "fare/Hy3File.h"
#include "fare/RouteFiles.h"
#include "gtfs/GtfsFeed.h"
#include "gtfs/GtfsImport.h"
#include "gtfs/GtfsRouteDescription.h"
#include "platform/AppError.h"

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
    GtfsImport::Request request;
    QString number;
    QString out;
};

Options parse(const QStringList &args)
{
    Options options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                usageError(QStringLiteral("%1 の後に値がありません。").arg(arg));
            return args[++i];
        };
        if (arg == u"--list") {
            options.list = true;
        } else if (arg == u"--strict") {
            options.request.strict = true;
        } else if (arg == u"--route") {
            options.request.routeId = value();
        } else if (arg == u"--trip") {
            options.request.tripId = value();
        } else if (arg == u"--pattern") {
            const QString text = value();
            bool ok = false;
            options.request.pattern = text.toInt(&ok);
            if (!ok || options.request.pattern < 1)
                usageError(QStringLiteral("--pattern「%1」は 1 以上の番号ではありません。").arg(text));
        } else if (arg == u"--number") {
            options.number = value();
        } else if (arg == u"--out") {
            options.out = value();
        } else if (arg.startsWith(u"--") || !options.feed.isEmpty()) {
            usageError(QStringLiteral("「%1」は分かりません。").arg(arg));
        } else {
            options.feed = arg;
        }
    }
    if (options.feed.isEmpty())
        usageError(QStringLiteral("フィード（フォルダーか .zip）を指定してください。"));
    if (options.list)
        return options;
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

} // namespace

int run(const QStringList &args)
{
    const Options options = parse(args);
    const GtfsFeed feed(options.feed);
    if (options.list) {
        ToolIo::printOut(GtfsImport::listingText(GtfsImport::list(feed)));
        return 0;
    }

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
    ToolIo::writeFiles({{hy3Path, Hy3File::write(result.stops)}, {tapePath, result.announcements},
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
