// How long a digit control takes to draw one cell (a new value, then the surface its paint
// shows, made from the kept glyphs), the same in the glow look at 2x (kept glyphs) and in a
// 1080p and a 4K frame (drawn anew), and the board to take 60 new fares (drawn when they are
// next painted).
#include "controls/M_Degit.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

static void DrawOneCell(benchmark::State &state)
{
    M_Degit cell;
    cell.setDegitStyle(1);
    int fare = 0;
    for (auto _ : state) {
        cell.setValue(fare);
        benchmark::DoNotOptimize(cell.surface().constBits());
        fare = (fare + 10) % 10000;
    }
}
BENCHMARK(DrawOneCell);

// The argument is the scale in thousandths.
static void GlowOneCell(benchmark::State &state)
{
    M_Degit cell;
    cell.setDegitStyle(1);
    const qreal scale = qreal(state.range(0)) / 1000;
    int fare = 0;
    for (auto _ : state) {
        cell.setValue(fare);
        benchmark::DoNotOptimize(cell.glowSurface(scale).constBits());
        fare = (fare + 10) % 10000;
    }
}
BENCHMARK(GlowOneCell)->Arg(2000)->Arg(2780)->Arg(5570)->Unit(benchmark::kMicrosecond);

static void SetSixtyValues(benchmark::State &state)
{
    std::array<std::unique_ptr<M_Degit>, 60> cells;
    for (auto &c : cells) {
        c = std::make_unique<M_Degit>();
        c->setDegitStyle(1);
        c->setFillZero(2);
    }
    int base = 150;
    for (auto _ : state) {
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i]->setValue(base + int(i) * 10);
        base = (base + 10) % 5000;
    }
}
BENCHMARK(SetSixtyValues);
