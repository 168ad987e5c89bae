// hy3tool: makes and checks the board's fare data files (".hy3").
#include "FareCommands.h"
#include "GtfsCommand.h"
#include "HelpText.h"
#include "TapeCommand.h"
#include "ToolIo.h"

#include "platform/AppError.h"

#include <QCoreApplication>
#include <QStringList>

#include <new>

namespace {

using ToolIo::kUsageError;

bool isHelp(const QString &arg)
{
    return arg == u"--help" || arg == u"-h";
}

// A wrong command line: the mistake, then the usage of the command (or of all), exit 2.
int usageError(const QString &mistake, const QString &command = {})
{
    // A bare "hy3tool" comes with no mistake to name and gets the usage alone.
    if (!mistake.isEmpty())
        ToolIo::printErr(mistake + u'\n');
    // Empty for an unknown or missing command, which then gets the usage of all commands.
    const QString synopsis = HelpText::synopsis(command);
    ToolIo::printErr(synopsis.isEmpty() ? HelpText::usage() : synopsis);
    return kUsageError;
}

int help(const QStringList &args)
{
    if (args.isEmpty()) {
        ToolIo::printOut(HelpText::usage());
        return 0;
    }
    const QString text = HelpText::command(args[0]);
    // Extra words are refused even after a known command: "help pack x" is reported as 「pack x」.
    if (args.size() > 1 || text.isEmpty())
        return usageError(QStringLiteral("hy3tool help: 「%1」というコマンドはありません。").arg(args.join(u' ')));
    ToolIo::printOut(text);
    return 0;
}

int run(const QStringList &args)
{
    if (args.isEmpty())
        return usageError({});
    const QString command = args[0];
    if (isHelp(command) && args.size() == 1)
        return help({});
    // "hy3tool COMMAND --help" is the command's help.
    if (HelpText::commands().contains(command) && args.size() == 2 && isHelp(args[1]))
        return help({command});
    // Has to follow the --help test above: "help --help" explains help there, but here "--help"
    // would be looked up as a command and refused.
    if (command == u"help")
        return help(args.mid(1));
    // The count includes the command itself, so 3 means two file names. A wrong count falls
    // through to the usage error near the end.
    if (command == u"pack" && args.size() == 3)
        return FareCommands::pack(args[1], args[2]);
    if (command == u"unpack" && args.size() == 2)
        return FareCommands::unpack(args[1]);
    if (command == u"check" && args.size() == 2)
        return FareCommands::check(args[1]);
    if (command == u"check-tape" && args.size() == 2)
        return TapeCommand::check(args[1]);
    // Passed on with any number of arguments, even none, since its options vary.
    if (command == u"gtfs")
        return GtfsCommand::run(args.mid(1));
    // A known command gets this far only when its argument count matched no branch above.
    if (HelpText::commands().contains(command))
        return usageError(QStringLiteral("hy3tool %1: 引数の数が違います。").arg(command), command);
    return usageError(QStringLiteral("hy3tool: 「%1」というコマンドはありません。").arg(command));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        const int status = run(args);
        // Inside the try, because buffered output may fail only when flushed: a full disk then
        // gives status 1 although the command itself returned 0.
        ToolIo::finishOut();
        return status;
    } catch (const AppError &error) {
        // A mistake found deeper down arrives under this number and ends like one found in run(),
        // with the command's synopsis and status 2. value(0) gives an empty name when there are no
        // arguments, where args[0] would be out of range.
        if (error.number() == kUsageError)
            return usageError(error.description(), args.value(0));
        ToolIo::printErr(error.description() + u'\n');
        return 1;
    } catch (const std::bad_alloc &) {
        // A file too large for the memory there is: said, never an abort.
        ToolIo::printErr(QStringLiteral("hy3tool: メモリが足りません（入力が大きすぎます）。\n"));
        return 1;
    }
}
