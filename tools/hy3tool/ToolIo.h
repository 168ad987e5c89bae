#pragma once

#include "platform/AppError.h"

#include <QByteArray>
#include <QString>

#include <functional>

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

// Writes every file completely beside its place, then puts each in place by renaming it
// over the old file, so that an output is always either its old file or its new one,
// however the run ends. When one cannot be written, no output is changed; when one cannot
// be put in place, the message says which were replaced and which were left as they were.
// An output that exists and is not a regular file is refused.
void writeFiles(const QList<Output> &outputs);

// Called with each output's path just before it is put in place (tests look at the files
// there, as a run killed at that point would leave them); none by default.
void setBeforeCommit(std::function<void(const QString &path)> hook);

// Standard output; AppError naming where it leads when a write fails.
void printOut(const QByteArray &utf8);
void printOut(const QString &text);
// Flushes standard output at the end of a command; AppError when the output was lost.
void finishOut();
void printErr(const QString &text);
void warn(const QString &text); // "hy3tool: 警告: " + text

} // namespace ToolIo
