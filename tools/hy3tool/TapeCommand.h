#pragma once

#include <QString>

// hy3tool check-tape: reads an announcement file as the program does and says whether the
// program takes it, or why it refuses it and at which line.
namespace TapeCommand {

// The exit status: 0 when the program would take the file, 1 when it would refuse it.
int check(const QString &path);

} // namespace TapeCommand
