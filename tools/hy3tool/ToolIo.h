#pragma once

#include "platform/AppError.h"

#include <QByteArray>
#include <QString>

// File and console helpers of hy3tool (its outputs are written with writeFileSet,
// platform/FileSet.h). Failures are AppErrors with a message for the user.
namespace ToolIo {

// Exit status of a command line that names no known command, and the AppError number
// that carries such a mistake up to main().
constexpr int kUsageError = 2;

// The failure for an input that is not a regular file: missing, or a folder, FIFO or device.
AppError notAFile(const QString &path);

// The whole file; AppError when it is missing, unreadable or larger than `limit` bytes.
QByteArray readFile(const QString &path, qsizetype limit);

// Standard output; AppError naming where it leads when a write fails.
void printOut(const QByteArray &utf8);
void printOut(const QString &text);
// Flushes standard output at the end of a command; AppError when the output was lost.
void finishOut();
void printErr(const QString &text);
void warn(const QString &text); // "hy3tool: 警告: " + text

} // namespace ToolIo
