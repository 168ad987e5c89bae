// The strip's 16-dot faces:
//   BM_OpenFaces             reading the system's face files (once per process)
//   BM_FirstShowingNewKanji  drawing a name of 20 kanji no glyph of which was drawn before
//                            (a fresh font, its glyph cache empty), Gothic and Mincho; only
//                            the drawing is timed, over a fixed number of fresh fonts, since
//                            opening the faces for each costs a thousand times the drawing
#include "controls/DotFont.h"

#include <QImage>

#include <chrono>

#include <benchmark/benchmark.h>

namespace {

const QString kKanji = QStringLiteral("鷲鶴鷹鳩雀燕鴎鷺鴨雁鵜鶏雉鴉梟鳶隼鶯鵬鳳");

void BM_OpenFaces(benchmark::State &state)
{
    for (auto _ : state) {
        DotFont font(DotFontFiles::system());
        benchmark::DoNotOptimize(font.missingFiles().size());
    }
}
BENCHMARK(BM_OpenFaces)->Unit(benchmark::kMillisecond);

void BM_FirstShowingNewKanji(benchmark::State &state)
{
    const DotFace face = state.range(0) ? DotFace::Mincho : DotFace::Gothic;
    QImage canvas(16 * int(kKanji.size()), 16, QImage::Format_RGB32);
    for (auto _ : state) {
        DotFont font(DotFontFiles::system());
        if (!font.missingFiles().isEmpty())
            return state.SkipWithError("the face files are not installed");
        canvas.fill(Qt::white);
        const auto start = std::chrono::steady_clock::now();
        font.draw(canvas, kKanji, face, false, 0, 0);
        benchmark::DoNotOptimize(canvas.constBits());
        const std::chrono::duration<double> drawn = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(drawn.count());
    }
}
BENCHMARK(BM_FirstShowingNewKanji)->Arg(0)->Arg(1)->UseManualTime()->Iterations(50)
    ->Unit(benchmark::kMillisecond);

} // namespace
