/*
 * Turns option specs into Qt options and looks for repeats in what the parser read.
 */
#include "platform/CommandLineOptions.h"

namespace CommandLineOptions {

QCommandLineOption option(const Spec &spec)
{
    return spec.value ? QCommandLineOption(spec.names, QString(), QString::fromLatin1(spec.value))
                      : QCommandLineOption(spec.names);
}

QString dashed(const QString &name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

QString repeated(const QCommandLineParser &parser)
{
    // The list has one entry per appearance, so "--route 1 --route 2" counts "route" twice and
    // returns "--route".
    const QStringList given = parser.optionNames();
    for (const QString &name : given)
        if (given.count(name) > 1)
            return dashed(name);
    return {};
}

} // namespace CommandLineOptions
