// Mixer and playback costs:
//   BM_MixVoices/N        mixing N playing voices for one second of 48 kHz output
//   BM_PlaySndToFirstSound from PlaySnd to the first non-silent sample the output pulls
//                         (open and decode of a 2-second WAV, or of the MIDI file)
//   BM_IdleCpu            process CPU per second of wall time with the output started
//                         and nothing playing for a while (a real device when one exists)
#include "DemoSounds.h"

#include "platform/Host.h"
#include "sound/AudioEngine.h"
#include "sound/Mixer.h"
#include "sound/PcmSource.h"
#include "sound/mdlSndAPI.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>

namespace {

constexpr int kRate = 48000;
constexpr int kPeriod = 480; // 10 ms, what a device pulls at a time

QTemporaryDir &files()
{
    static QTemporaryDir dir;
    static bool written = [] {
        DemoSounds::writeDemoFiles(dir.path().toStdString());
        DemoSounds::writeSound(dir.filePath("two_seconds.wav").toStdString(),
                               DemoSounds::tone(1000, 2.0, 0.5, 44100), 44100,
                               DemoSounds::Encoding::Wave16);
        return true;
    }();
    (void)written;
    return dir;
}

void BM_MixVoices(benchmark::State &state)
{
    const int voices = int(state.range(0));
    const std::vector<float> tone = DemoSounds::tone(440, 1.0, 0.1, 44100);
    const std::vector<qint16> pcm(tone.begin(), tone.end());
    std::vector<float> out(2 * kPeriod);
    for (auto _ : state) {
        state.PauseTiming();
        Mixer mixer(kRate);
        for (int v = 0; v < voices; ++v) {
            auto voice = std::make_shared<Voice>(PcmSource::open(pcm, 44100), kRate);
            voice->playFromStart();
            mixer.add(voice);
        }
        state.ResumeTiming();
        for (int done = 0; done < kRate; done += kPeriod)
            mixer.mix(out.data(), kPeriod);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = voices;
}
BENCHMARK(BM_MixVoices)->Arg(1)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_PlaySndToFirstSound(benchmark::State &state)
{
    const QString path = files().filePath(state.range(0) ? "step_melody.mid" : "two_seconds.wav");
    AudioEngine &engine = AudioEngine::instance();
    engine.startNullOutput(kRate);
    Mixer &mixer = engine.mixer();
    std::vector<float> out(2 * kPeriod);
    PlaySnd(path, "S1", false, 0); // the soundfont loads once per run
    for (auto _ : state) {
        PlaySnd(path, "S1", false, 0);
        bool heard = false;
        while (!heard) {
            mixer.mix(out.data(), kPeriod);
            heard = std::any_of(out.begin(), out.end(), [](float x) { return x != 0; });
        }
    }
    CloseAllSnd();
}
BENCHMARK(BM_PlaySndToFirstSound)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

double processCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void BM_IdleCpu(benchmark::State &state)
{
    AudioEngine &engine = AudioEngine::instance();
    engine.shutdown();
    engine.mixer(); // starts the default output
    host().sleep(3000); // past the point where an idle device stream pauses
    for (auto _ : state) {
        const double cpu0 = processCpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        host().sleep(2000);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        state.counters["cpu_percent"] = 100.0 * (processCpuSeconds() - cpu0) / wall;
    }
    engine.shutdown();
}
BENCHMARK(BM_IdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
