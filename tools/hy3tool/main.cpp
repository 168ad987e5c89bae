// hy3tool: makes and checks the board's fare data files (".hy3").
#include "FareCommands.h"
#include "ToolIo.h"

#include "platform/AppError.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

const QString kUsage = QStringLiteral(
    "使い方 / usage:\n"
    "  hy3tool pack IN.csv OUT.hy3   CSV (name,ticket,c1,…) から運賃データを作る\n"
    "  hy3tool unpack IN.hy3         運賃データを CSV にして標準出力に書く\n"
    "  hy3tool check IN.hy3          運賃データを検査して要約を 1 行で書く\n");

constexpr int kUsageError = 2;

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
        return 1;
    }
}
