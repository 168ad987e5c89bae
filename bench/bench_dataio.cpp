// Loading the largest fare data file the board accepts, and one board refresh over it.
#include "boardmodel/BoardModels.h"
#include "console/BoardRefresh.h"
#include "fare/DataIo.h"
#include "fare/Hy3File.h"
#include "settings/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// 301 records whose names are 40 full-width characters, every column filled.
std::vector<FareRow> largestRoute()
{
    std::vector<FareRow> stops(kFareRows);
    for (int j = 0; j < kFareRows; ++j) {
        FareRow &row = stops[size_t(j)];
        row.Chimei = QStringLiteral("さくら台ニュータウン第%1団地中央公園前バスターミナル東口のりば").arg(j, 3, 10, QChar(u'０'));
        // The text above has 33 characters once the number is in, so this adds seven; the true
        // argument would also cut a longer text, which keeps the length at 40 whatever the
        // wording.
        row.Chimei = row.Chimei.leftJustified(40, u'前', true);
        row.SeiriNum = qint16(j + 1);
        // Fares fall by 10 per column and stop at the row's own index: j = 3 gets 200, 190, 180,
        // then zeros. The highest, 170 + 10 * 300 = 3170 in the last row, fits qint16.
        for (int k = 0; k < kFareColumns; ++k)
            row.Col[size_t(k)] = qint16(k < j ? 170 + 10 * (j - k) : 0);
    }
    return stops;
}

struct LargestFile
{
    // Must stay ahead of path, whose initializer uses it. Its destructor deletes the directory, so
    // the object has to outlive each read of the file.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("301.hy3"));

    LargestFile()
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(Hy3File::write(largestRoute())) < 0)
            qFatal("cannot write the benchmark file");
    }
};

// What a route set does with the file: read the count and the records, then fill the table.
void loadRoute(const QString &path, DataIo &data)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot open the benchmark file");
    const int count = Hy3File::readCount(file, path);
    const std::vector<FareRow> stops = Hy3File::readRecords(file, count, path);
    data.DataCount = qint16(count);
    data.ClearFareTable();
    // Table rows count from 1 and the vector from 0: row 1 takes stops[0].
    for (int r = 1; r <= count; ++r)
        data.setRow(r, stops[size_t(r - 1)]);
}

void BM_LoadLargestFile(benchmark::State &state)
{
    LargestFile file;
    // One table serves all iterations, so its allocation is not timed, while opening, reading and
    // filling are.
    auto data = std::make_unique<DataIo>();
    for (auto _ : state) {
        loadRoute(file.path, *data);
        benchmark::DoNotOptimize(data->row(kFareRows).Chimei.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(file.path).size());
}
BENCHMARK(BM_LoadLargestFile)->Unit(benchmark::kMicrosecond);

void BM_BoardRefresh(benchmark::State &state)
{
    LargestFile file;
    auto data = std::make_unique<DataIo>();
    loadRoute(file.path, *data);
    data->KeitoNo = QStringLiteral("12");
    data->Kukan = 1;
    const QDateTime now(QDate(2024, 4, 1), QTime(8, 30));
    PlainSettingsStore settings(now.date());
    const ConsoleRefreshState console{QStringLiteral("04-01-2024"), true, -1};
    int index = 1;
    for (auto _ : state) {
        BoardRefresh refresh = computeBoardRefresh(index, BoardModels::standard().cells(), *data, settings, console, now);
        benchmark::DoNotOptimize(refresh);
        // Steps through rows 1 to 301 and wraps: 300 % 301 + 1 = 301, then 301 % 301 + 1 = 1.
        index = index % kFareRows + 1;
    }
}
BENCHMARK(BM_BoardRefresh)->Unit(benchmark::kNanosecond);

} // namespace
