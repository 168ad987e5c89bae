#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// What the program's and the tools' command lines share: their options are tables of
// these, read by QCommandLineParser ("--opt value", "--opt=value", "--" ending the options),
// and an option given twice is refused.
namespace CommandLineOptions {

// One option: its names ("route"; "help" and "h") and the name of its value, none for a switch.
struct Spec
{
    QStringList names;
    const char *value = nullptr;
};

QCommandLineOption option(const Spec &spec);

// An option's name as typed: "-h", "--route".
QString dashed(const QString &name);

// The first option given more than once on the line `parser` read, as typed; empty when
// there is none.
QString repeated(const QCommandLineParser &parser);

} // namespace CommandLineOptions
