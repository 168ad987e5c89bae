#include "FareCommands.h"

#include "ToolIo.h"

#include "fare/FareCsv.h"
#include "fare/Hy3File.h"
#include "platform/AppError.h"
#include "platform/Cp932.h"
#include "platform/FileSet.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace FareCommands {

namespace {

// The largest file the format can describe: 301 records with names of 65535 bytes.
constexpr qint64 kMaxHy3Bytes = 2 + qint64(kFareRows) * (Hy3File::kRecordFixedBytes + 0xFFFF);

[[noreturn]] void failAt(const QString &path, qint64 offset, const QString &text)
{
    throw AppError(AppError::BadFileFormat,
                   QStringLiteral("%1: バイト %2: %3").arg(path).arg(offset).arg(text));
}

// The lines that name the stops whose name bytes are not Shift-JIS.
QStringList badNameLines(const Hy3Contents &contents, const QString &path)
{
    QStringList lines;
    for (int record : contents.badNames)
        lines << QStringLiteral("%1: %2 件目の停留所名「%3」に Shift_JIS として読めないバイトがあります。")
                     .arg(path)
                     .arg(record)
                     .arg(contents.stops[size_t(record - 1)].Chimei);
    return lines;
}

} // namespace

Hy3Contents loadHy3(const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw ToolIo::notAFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(AppError::PathFileAccess,
                       QStringLiteral("%1: 開けません（%2）。").arg(path, file.errorString()));
    const QString displayName = QFileInfo(path).fileName();
    try {
        const int count = Hy3File::readCount(file, displayName);
        if (count < 0)
            failAt(path, 0, QStringLiteral("停留所の数が負の値 %1 です。").arg(count));
        if (count > kFareRows)
            failAt(path, 0,
                   QStringLiteral("停留所の数 %1 は %2 件を超えています。").arg(count).arg(kFareRows));
        Hy3Contents contents;
        contents.stops = Hy3File::readRecords(file, count, displayName, &contents.badNames);
        // The board reads the records and never looks further, so this is only a warning.
        const qint64 extra = file.size() - file.pos();
        if (extra > 0)
            ToolIo::warn(QStringLiteral("%1: バイト %2: %3 件目の記録の後に %4 バイトの余分なデータがあります（盤は読みません）。")
                             .arg(path)
                             .arg(file.pos())
                             .arg(count)
                             .arg(extra));
        return contents;
    } catch (const AppError &error) {
        if (error.number() != AppError::InputPastEnd)
            throw;
        // The reader tells which record was cut short; add where the file ended.
        failAt(path, file.size(), error.description());
    }
}

void warnAboutRouteSet(const std::vector<FareRow> &stops, const QString &path)
{
    if (stops.empty())
        ToolIo::warn(QStringLiteral("%1: 停留所がありません。盤はこの系統を「未登録」として設定しません。").arg(path));
    else if (stops.size() == 1)
        ToolIo::warn(QStringLiteral("%1: 停留所が 1 件だけです。盤はどの区間でもこの系統を設定しません（2 件以上必要です）。").arg(path));
}

// Stop names the strip cannot draw from its 16-dot faces: CP932's own extensions such as ①
// or 髙, which it draws from the outline face. One warning a name, for its first such
// character. (Bytes that are no character at all are told by badNameLines.)
void warnAboutNames(const std::vector<FareRow> &stops, const QString &path)
{
    for (size_t i = 0; i < stops.size(); ++i) {
        const QString &name = stops[i].Chimei;
        for (qsizetype at = 0, n = 1; at < name.size(); ++n) {
            const qsizetype len = Cp932::codePointLength(name, at);
            const QStringView character = QStringView(name).mid(at, len);
            at += len;
            if (Cp932::encodeChar(character).isEmpty() || Cp932::inShiftJis(character))
                continue;
            ToolIo::warn(QStringLiteral("%1: %2 件目の停留所名「%3」の %4 文字目「%5」は Shift_JIS にない CP932 の拡張文字です。"
                                        "停名表示では 16 ドットの字体にないので、代わりの字体で表示します。")
                             .arg(path)
                             .arg(i + 1)
                             .arg(name)
                             .arg(n)
                             .arg(character));
            break;
        }
    }
}

int pack(const QString &csvPath, const QString &hy3Path)
{
    const QByteArray csv = ToolIo::readFile(csvPath, FareCsv::kMaxInputBytes);
    const std::vector<FareRow> stops = FareCsv::read(csv, csvPath);
    warnAboutRouteSet(stops, csvPath);
    warnAboutNames(stops, csvPath);
    writeFileSet({{hy3Path, Hy3File::write(stops)}});
    return 0;
}

int unpack(const QString &hy3Path)
{
    const Hy3Contents contents = loadHy3(hy3Path);
    // The CSV would hold a changed name that pack then refuses: write nothing instead.
    if (const QStringList bad = badNameLines(contents, hy3Path); !bad.isEmpty())
        throw AppError(AppError::BadFileFormat,
                       bad.join(u'\n') + QStringLiteral("\n名前を変えずに CSV にできないので書きません。"));
    ToolIo::printOut(FareCsv::write(contents.stops));
    return 0;
}

int check(const QString &hy3Path)
{
    const Hy3Contents contents = loadHy3(hy3Path);
    const std::vector<FareRow> &stops = contents.stops;
    const auto named = std::count_if(stops.begin(), stops.end(),
                                     [](const FareRow &row) { return !row.Chimei.isEmpty(); });
    qint16 highestTicket = 0;
    for (const FareRow &row : stops)
        highestTicket = std::max(highestTicket, row.SeiriNum);
    ToolIo::printOut(QStringLiteral("%1: 停留所 %2 件、名前のある停留所 %3 件、最大の整理券番号 %4\n")
                         .arg(hy3Path)
                         .arg(stops.size())
                         .arg(named)
                         .arg(highestTicket));
    warnAboutRouteSet(stops, hy3Path);
    for (const QString &line : badNameLines(contents, hy3Path))
        ToolIo::warn(line);
    warnAboutNames(stops, hy3Path);
    return 0;
}

} // namespace FareCommands
