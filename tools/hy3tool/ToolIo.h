#pragma once

#include "platform/AppError.h"

#include <QByteArray>
#include <QString>

// File and console helpers of hy3tool. Failures are AppErrors with a message for the user.
namespace ToolIo {

// Exit status of a command line that names no known command, and the AppError number
// that carries such a mistake up to main().
constexpr int kUsageError = 2;

// The failure for an input that is not a regular file: missing, or a folder, FIFO or device.
AppError notAFile(const QString &path);

// The whole file; AppError when it is missing, unreadable or larger than `limit` bytes.
QByteArray readFile(const QString &path, qsizetype limit);

// One output file, written completely or not at all.
struct Output
{
    QString path;
    QByteArray bytes;
};

// Writes every file completely beside its place, then puts them in place; when one cannot
// be written or put in place, every output is left as it was before (the message names
// each file not written). An output that exists and is not a regular file is refused.
void writeFiles(const QList<Output> &outputs);

void printOut(const QByteArray &utf8);
void printOut(const QString &text);
void printErr(const QString &text);
void warn(const QString &text); // "hy3tool: 警告: " + text

} // namespace ToolIo
