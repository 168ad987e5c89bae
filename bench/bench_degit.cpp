// How long a digit control takes to draw one cell (a new value, then the surface its paint
// shows, made from the kept glyphs), and the board to take 60 new fares (drawn when they
// are next painted).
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
