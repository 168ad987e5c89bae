// hy3tool: makes and checks the board's fare data files (".hy3").
#include "FareCommands.h"
#include "GtfsCommand.h"
#include "ToolIo.h"

#include "platform/AppError.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

using ToolIo::kUsageError;

const QString kUsage = QStringLiteral(
    "使い方 / usage:\n"
    "  hy3tool pack IN.csv OUT.hy3   CSV (name,ticket,c1,…) から運賃データを作る\n"
    "  hy3tool unpack IN.hy3         運賃データを CSV にして標準出力に書く\n"
    "  hy3tool check IN.hy3          運賃データを検査して要約を 1 行で書く\n"
    "  hy3tool gtfs FEED --list      GTFS-JP フィード（フォルダーか .zip）の路線と停車順の一覧\n"
    "  hy3tool gtfs FEED --route ROUTE_ID [--pattern N | --trip TRIP_ID] --number KEITO\n"
    "               --out DIR [--strict]\n"
    "                                路線の運賃データ DIR/KEITO.hy3 と放送用データ DIR/KEITOtp.csv を作る\n");

int usage()
{
    ToolIo::printErr(kUsage);
    return kUsageError;
}

int run(const QStringList &args)
{
    if (args.size() == 1 && (args[0] == u"--help" || args[0] == u"-h")) {
        ToolIo::printOut(kUsage);
        return 0;
    }
    if (args.isEmpty())
        return usage();
    const QString command = args[0];
    if (command == u"pack" && args.size() == 3)
        return FareCommands::pack(args[1], args[2]);
    if (command == u"unpack" && args.size() == 2)
        return FareCommands::unpack(args[1]);
    if (command == u"check" && args.size() == 2)
        return FareCommands::check(args[1]);
    if (command == u"gtfs")
        return GtfsCommand::run(args.mid(1));
    return usage();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    try {
        return run(app.arguments().mid(1));
    } catch (const AppError &error) {
        ToolIo::printErr(error.description() + u'\n');
        if (error.number() == kUsageError) {
            ToolIo::printErr(kUsage);
            return kUsageError;
        }
        return 1;
    }
}
