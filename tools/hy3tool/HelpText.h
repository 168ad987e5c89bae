#pragma once

#include <QString>
#include <QStringList>

// What hy3tool says about itself, in Japanese and English: the usage of every command, and
// each command's own help with every option and an example.
namespace HelpText {

// The commands, in the order the usage lists them.
QStringList commands();

// Every command on a line or two, and how to ask for more ("hy3tool --help").
QString usage();

// The synopsis of one command, as a usage error repeats it; empty for an unknown command.
QString synopsis(const QString &command);

// One command's help ("hy3tool help COMMAND"): its synopsis, what it does, every argument
// and option, and an example. Empty for an unknown command.
QString command(const QString &command);

} // namespace HelpText
