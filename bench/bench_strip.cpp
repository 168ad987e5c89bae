// The stop-name strip: drawing a long name, its glow look at the scales of the board and of
// the videos, a step of the enlarged strip, and what a scrolling name costs the process.
#include "controls/ChimeiCtl_B.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QPainter>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

const QString kLongName = QStringLiteral("国立中央総合病院前北口通り三丁目交差点前");

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_SetChimeiLongName(benchmark::State &state)
{
    ChimeiCtl_B strip;
    for (auto _ : state) {
        strip.SetChimei(kLongName);
        benchmark::DoNotOptimize(strip.Picture1().constBits());
    }
}
BENCHMARK(BM_SetChimeiLongName)->Unit(benchmark::kMicrosecond);

// A long name's strip drawn anew in the glow look (it is kept until the next name); the
// argument is the scale in thousandths: 2x, 3x, 1080p (2.78) and 4K (5.57) of the standard
// board. Less BM_SetChimeiLongName, what the glow look costs a name.
void BM_GlowStrip(benchmark::State &state)
{
    ChimeiCtl_B strip;
    strip.setUnlitDots(true);
    const qreal scale = qreal(state.range(0)) / 1000;
    for (auto _ : state) {
        strip.SetChimei(kLongName);
        benchmark::DoNotOptimize(strip.glowPicture(strip.Picture1(), scale).constBits());
    }
}
BENCHMARK(BM_GlowStrip)->Arg(2000)->Arg(3000)->Arg(2780)->Arg(5570)->Unit(benchmark::kMicrosecond);

// One picture of the strip's window as the enlarged board draws it at every step of a
// scrolling name (the glow pictures made once, before).
void BM_GlowWindowPicture(benchmark::State &state)
{
    ChimeiCtl_B strip;
    strip.setLedDrawing(LedDrawing::Glow);
    strip.SetChimei(kLongName);
    const qreal scale = qreal(state.range(0)) / 1000;
    const QRect window = strip.dotWindow();
    QImage image((QSizeF(window.size()) * scale).toSize(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&image);
        p.scale(scale, scale);
        p.translate(-window.topLeft());
        strip.Picture2()->render(&p, window.topLeft(), QRegion(window), QWidget::DrawChildren);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_GlowWindowPicture)->Arg(2000)->Arg(2780)->Unit(benchmark::kMicrosecond);

// A shown strip scrolls a 20-character name for ten seconds of real time on the real event
// loop; the counter is the process's CPU time as a share of one core.
void BM_ScrollTenSeconds(benchmark::State &state)
{
    for (auto _ : state) {
        ChimeiCtl_B strip;
        strip.readProperties(ChimeiCtl_B::boardProperties());
        strip.setScrollStartWait(0);
        strip.show();
        strip.SetChimei(kLongName);
        QEventLoop loop;
        QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        loop.exec();
        const double cpu = processCpuSeconds() - cpuBefore;
        state.counters["cpu_percent"] = 100.0 * cpu / (double(wall.elapsed()) / 1000.0);
        state.counters["final_top"] = strip.stripTop();
    }
}
BENCHMARK(BM_ScrollTenSeconds)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
