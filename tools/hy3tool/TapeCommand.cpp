/*
 * Loads an announcement file with loadTapeFile() and turns the result into one message and an exit
 * status. A refusal goes to standard error with its reason and, where known, its line; an accepted
 * file gets a line of counts on standard output.
 */
#include "TapeCommand.h"

#include "ToolIo.h"

#include "fare/TapeFile.h"

#include <algorithm>

namespace TapeCommand {

namespace {

QString reason(TapeFileError error)
{
    switch (error) {
    case TapeFileError::None:
        // None has no wording and falls through to the empty string; check() asks only after an
        // error.
        break;
    case TapeFileError::Missing:
        return QStringLiteral("開けません（ないか、ふつうのファイルではありません）");
    case TapeFileError::TooLarge:
        return QStringLiteral("1 MiB より大きいので放送用データではありません");
    case TapeFileError::NoLines:
        return QStringLiteral("行が 1 つもありません");
    case TapeFileError::NotANumber:
        return QStringLiteral("2 つ目か 3 つ目の欄（運賃送り、サウンド）が -32768〜32767 の整数ではありません");
    case TapeFileError::CutShort:
        return QStringLiteral("3 つの欄（ことば、運賃送り、サウンド）がそろう前にファイルが終わっています");
    case TapeFileError::TooManyRows:
        return QStringLiteral("ファイルの行の数より多くの行（3 つの欄の組）があります（1 行に欄が多すぎます）");
    }
    return {};
}

} // namespace

int check(const QString &path)
{
    const TapeFileRead read = loadTapeFile(path);
    if (read.error != TapeFileError::None) {
        // A line of 0 means the error belongs to no particular line, so the message goes straight
        // to the reason.
        const QString where = read.line > 0 ? QStringLiteral("%1 行目: ").arg(read.line) : QString();
        ToolIo::printErr(QStringLiteral("%1: %2%3。プログラムはこの放送用データを使いません。\n")
                             .arg(path, where, reason(read.error)));
        return 1;
    }
    // The table is touched only after the error test above has passed.
    const std::vector<TapeRow> &rows = *read.table;
    const auto spoken = std::count_if(rows.begin(), rows.end(), [](const TapeRow &row) { return !row.text.isEmpty(); });
    // Only a flag of exactly 1 counts: flags 1, 0 and 2 give one step.
    const auto steps = std::count_if(rows.begin(), rows.end(), [](const TapeRow &row) { return row.fareFlag == 1; });
    ToolIo::printOut(QStringLiteral("%1: 行 %2、読み上げる行 %3、運賃送りの行 %4\n")
                         .arg(path)
                         .arg(rows.size())
                         .arg(spoken)
                         .arg(steps));
    return 0;
}

} // namespace TapeCommand
