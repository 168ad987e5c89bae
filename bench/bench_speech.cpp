// Speech latency: from SpeakTape to the first sample handed to the voice, and the start-up
// of the speech engine in InitTape.
#include "announce/SpeechJapanese.h"
#include "announce/SpeechSettings.h"
#include "announce/mdlM_Tape.h"
#include "board/Forms.h"
#include "platform/Cp932.h"
#include "sound/PcmVoice.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Notes when the PCM arrives.
class TimingVoice final : public PcmVoice
{
public:
    void play(std::vector<qint16> samples, int) override
    {
        // Stamped first, so that the bookkeeping below does not count towards the latency. The
        // samples are dropped and only their number is kept.
        arrived = Clock::now();
        samplesHanded = samples.size();
        playing = true;
    }
    void stop() override { playing = false; }
    bool isPlaying() const override { return playing; }

    Clock::time_point arrived;
    size_t samplesHanded = 0;
    bool playing = false;
};

class NoFrame final : public TapeFrame
{
public:
    void setTapeFrameEnabled(bool) override {}
    void setTapeFrameCaption(const QString &) override {}
    void setTapeButtonsEnabled(bool) override {}
};

// Thirty characters, as long as a typical announcement.
const QString kLine = QStringLiteral("次は、県立総合病院前です。お降りの方はボタンでお知らせ下さい");

void BM_InitTape(benchmark::State &state)
{
    QTemporaryDir dir;
    TimingVoice voice;
    NoFrame frame;
    for (auto _ : state) {
        // A fresh Forms makes InitTape set up speech from the start again; building and destroying
        // Forms is timed with it.
        Forms forms;
        forms.tape().setSpeechFactory([&] {
            return std::make_unique<JapaneseSpeech>(voice, dir.filePath(QStringLiteral("v.ini")));
        });
        forms.tape().InitTape(frame);
        if (!forms.tape().speechAvailable())
            return state.SkipWithError("speech engine not available");
    }
}
// The first run starts eSpeak NG itself (once per process); later runs only load MeCab.
BENCHMARK(BM_InitTape)->Name("BM_InitTape/cold")->Iterations(1)->Unit(benchmark::kMillisecond);
// Google Benchmark runs cases in the order of registration, so this must stay below the cold case,
// which takes the one-time start.
BENCHMARK(BM_InitTape)->Name("BM_InitTape/warm")->Unit(benchmark::kMillisecond);


void BM_SpeakTapeToFirstSample(benchmark::State &state)
{
    QTemporaryDir dir;
    {
        // The block closes the file, and so flushes it, before LoadTapeData reads it.
        QFile file(dir.filePath(QStringLiteral("12tp.csv")));
        if (!file.open(QIODevice::WriteOnly))
            return state.SkipWithError("cannot write the announcement file");
        file.write(Cp932::encode(kLine + QStringLiteral(",0,0\r\n")));
    }
    Forms forms;
    TimingVoice voice;
    // Borrowed from the unique_ptr the factory returns, and null until the factory has run; the
    // loop below uses it only after the speechAvailable check.
    JapaneseSpeech *engine = nullptr;
    const QString settings = dir.filePath(QStringLiteral("voice.ini"));
    forms.tape().setSpeechFactory([&] {
        auto made = std::make_unique<JapaneseSpeech>(voice, settings);
        engine = made.get();
        return made;
    });
    NoFrame frame;
    forms.tape().InitTape(frame);
    forms.tape().LoadTapeData(dir.path() + u'/', QStringLiteral("12"));
    if (!forms.tape().speechAvailable() || forms.tape().GetTapeCount() != 1)
        return state.SkipWithError("speech engine or announcement not available");

    for (auto _ : state) {
        // Zero means nothing has arrived yet; without this reset the previous iteration's count
        // would end the wait at once.
        voice.samplesHanded = 0;
        const Clock::time_point start = Clock::now();
        forms.tape().SpeakTape(1);
        // No event loop runs here, so events posted to this thread are delivered by hand once the
        // engine is idle. The wait ends only when play() has received at least one sample.
        while (voice.samplesHanded == 0) {
            engine->waitUntilIdle();
            QCoreApplication::sendPostedEvents();
        }
        // Measured to the stamp taken in play(), not to the end of the wait, so the time spent
        // noticing the arrival is left out.
        state.SetIterationTime(std::chrono::duration<double>(voice.arrived - start).count());
    }
    // Describes the last iteration: at 22050 samples a second, 110250 samples show as 5.00 s.
    state.SetLabel(QStringLiteral("%1 characters, %2 s of speech")
                       .arg(kLine.size())
                       .arg(double(voice.samplesHanded) / 22050.0, 0, 'f', 2)
                       .toStdString());
}
BENCHMARK(BM_SpeakTapeToFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
