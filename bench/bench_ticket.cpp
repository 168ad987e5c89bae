// Drawing the ticket preview happens at every step of a route: one draw of the sample
// plug-in (read once, then served from the cache), and the cost of reading it afresh.
#include "ticket/PlugInServices.h"
#include "ticket/TicketPlugin.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

QString samplePath()
{
    return QGuiApplication::applicationDirPath() + QStringLiteral("/../data/demo/seiriken-barcode.4SP");
}

void BM_DrawSample(benchmark::State &state)
{
    const QString path = samplePath();
    QImage image(230, 114, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        const int drawn = KD4_DrawSeiriken(path, image, QStringLiteral("市役所前"),
                                           QStringLiteral("12-18-2026"), QStringLiteral("09:30:05"),
                                           12, 7, 7, 0);
        if (!drawn) {
            state.SkipWithError("sample plug-in not found beside the build");
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DrawSample);

void BM_ReadSample(benchmark::State &state)
{
    QFile file(samplePath());
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("sample plug-in not found beside the build");
        return;
    }
    const QByteArray bytes = file.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(readTicketPlugin(bytes));
}
BENCHMARK(BM_ReadSample);

} // namespace
