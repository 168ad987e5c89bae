// Speech: the start-up of the speech engine in InitTape; from an announcement step (送り)
// to the first audible sample handed to the voice, with each Japanese voice, with the
// route's lines made ahead and without; and the time to make demo route 310's lines
// ahead. The output's own latency (docs/design/sound.md) comes on top of the step's.
//   BM_InitTape/cold, /warm
//   BM_Step/<voice>/<ahead>     one step per line of route 310 (39 lines), to the first
//                               audible sample: mean, median and worst; handed_ms is the
//                               median to the PCM handed to the voice, milliseconds
//   BM_MakeRouteAhead/<voice>   every line of route 310, from prepare() to the last line made
// Open JTalk needs its voice in /usr/share/hts-voice or build/test-voice (ctest's
// fetch_test_voice puts it there); without one its cases say so and skip.
#include "announce/SpeechJapanese.h"
#include "announce/SpeechSettings.h"
#include "announce/mdlM_Tape.h"
#include "board/Forms.h"
#include "fare/RouteStore.h"
#include "fare/TapeFile.h"
#include "sound/PcmVoice.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

// Notes when the PCM arrives and where in it the speech becomes audible: the first sample
// above 128 (-48 dBFS), the level below which Open JTalk's voice is near silence.
class TimingVoice final : public PcmVoice
{
public:
    void play(std::vector<qint16> samples, int rate) override
    {
        arrived = Clock::now();
        const auto loud = std::find_if(samples.begin(), samples.end(), [](qint16 s) { return std::abs(int(s)) > 128; });
        audibleAfter = std::chrono::duration<double>(double(loud - samples.begin()) / rate);
        seconds += double(samples.size()) / rate;
        ++plays;
        playing = true;
    }
    void stop() override { playing = false; }
    bool isPlaying() const override { return playing; }

    Clock::time_point arrived;
    std::chrono::duration<double> audibleAfter{0};
    double seconds = 0;
    int plays = 0;
    bool playing = false;
};

class NoFrame final : public TapeFrame
{
public:
    void setTapeFrameEnabled(bool) override {}
    void setTapeFrameCaption(const QString &) override {}
    void setTapeButtonsEnabled(bool) override {}
};

// The engine without its lines made ahead: a step synthesises its line.
class NothingAhead final : public SpeechEngine
{
public:
    explicit NothingAhead(std::unique_ptr<JapaneseSpeech> engine) : m_engine(std::move(engine)) {}
    bool start() override { return m_engine->start(); }
    void stop() override { m_engine->stop(); }
    void speak(const QString &text) override { m_engine->speak(text); }
    void speakLine(const SpeechLine &line) override { m_engine->speakLine(line); }
    void setRoute(const RouteWords &route) override { m_engine->setRoute(route); }
    void prepare(const std::vector<SpeechLine> &) override {}
    int state() const override { return m_engine->state(); }
    void waitUntilIdle() override { m_engine->waitUntilIdle(); }
    void showSettings(QWidget *owner, const QString &title) override { m_engine->showSettings(owner, title); }

private:
    std::unique_ptr<JapaneseSpeech> m_engine;
};

QString demoFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../data/demo"));
}

// The folder of Open JTalk's voices, or "" when there is none.
QString openJTalkVoices()
{
    if (!OpenJTalk::find())
        return {};
    for (const QString &folder : {OpenJTalk::kVoiceFolder, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../test-voice"))})
        if (!OpenJTalk::voicesIn(folder).isEmpty())
            return folder;
    return {};
}

// A settings file for `voice`, in `dir`.
QString settingsFor(const QTemporaryDir &dir, bool openJTalk)
{
    VoiceSettings settings;
    settings.voice = openJTalk ? JapaneseVoice::OpenJTalk : JapaneseVoice::ESpeak;
    const QString path = dir.filePath(openJTalk ? QStringLiteral("jtalk.ini") : QStringLiteral("espeak.ini"));
    saveVoiceSettings(path, settings);
    return path;
}

const char *skipWithoutVoice(bool openJTalk, QString &voices)
{
    voices = openJTalk ? openJTalkVoices() : QDir::tempPath() + QStringLiteral("/no-voices-here");
    if (openJTalk && voices.isEmpty())
        return "Open JTalk or its voice is not installed";
    const TapeFileRead route = loadTapeFile(QDir(demoFolder()).filePath(QStringLiteral("310tp.csv")));
    if (!route.table || route.error != TapeFileError::None)
        return "demo route 310 is not built (build/data/demo/310tp.csv)";
    return nullptr;
}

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

// 送り on route 310 as the console presses it, line after line: the time from the step to
// the first sample louder than a whisper, in the PCM handed to the voice.
void BM_Step(benchmark::State &state)
{
    const bool openJTalk = state.range(0) == 1;
    const bool ahead = state.range(1) == 1;
    QString voices;
    if (const char *why = skipWithoutVoice(openJTalk, voices))
        return state.SkipWithError(why);
    QTemporaryDir dir;
    const QString settings = settingsFor(dir, openJTalk);
    TimingVoice voice;
    JapaneseSpeech *engine = nullptr;
    mdlM_Tape tape({});
    tape.setSpeechFactory([&]() -> std::unique_ptr<SpeechEngine> {
        auto made = std::make_unique<JapaneseSpeech>(voice, settings, QString(), voices);
        engine = made.get();
        if (ahead)
            return made;
        return std::make_unique<NothingAhead>(std::move(made));
    });
    NoFrame frame;
    tape.InitTape(frame);
    if (!tape.speechAvailable())
        return state.SkipWithError("speech engine not available");
    tape.setRouteSource([] { return std::optional<RouteData>(RouteStore::read({demoFolder(), demoFolder()}, QStringLiteral("310"))); });
    tape.LoadTapeData(demoFolder() + u'/', QStringLiteral("310"));
    engine->waitUntilPrepared();

    std::vector<double> ms, handed;
    for (auto _ : state) {
        if (tape.GetTapePos() >= tape.GetTapeCount()) {
            state.PauseTiming();
            tape.setTapePos(0);
            state.ResumeTiming();
        }
        const int before = voice.plays;
        const Clock::time_point start = Clock::now();
        tape.TapeNext();
        while (voice.plays == before) {
            engine->waitUntilIdle();
            QCoreApplication::sendPostedEvents();
        }
        const double seconds = std::chrono::duration<double>(voice.arrived - start + voice.audibleAfter).count();
        state.SetIterationTime(seconds);
        ms.push_back(seconds * 1000);
        handed.push_back(std::chrono::duration<double, std::milli>(voice.arrived - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::sort(handed.begin(), handed.end());
    state.counters["handed_ms"] = handed[handed.size() / 2];
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
    state.SetLabel(QStringLiteral("%1 lines, %2 s of speech, %3")
                       .arg(ms.size())
                       .arg(voice.seconds, 0, 'f', 1)
                       .arg(engine->japaneseVoiceFile().isEmpty() ? QStringLiteral("eSpeak NG")
                                                                  : QFileInfo(engine->japaneseVoiceFile()).fileName())
                       .toStdString());
}
BENCHMARK(BM_Step)
    ->ArgNames({"openjtalk", "ahead"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(39)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A route set's lines made ahead: every line of route 310 on a fresh engine.
void BM_MakeRouteAhead(benchmark::State &state)
{
    const bool openJTalk = state.range(0) == 1;
    QString voices;
    if (const char *why = skipWithoutVoice(openJTalk, voices))
        return state.SkipWithError(why);
    QTemporaryDir dir;
    const QString settings = settingsFor(dir, openJTalk);
    const std::vector<TapeRow> rows = *loadTapeFile(QDir(demoFolder()).filePath(QStringLiteral("310tp.csv"))).table;
    std::vector<SpeechLine> lines;
    for (size_t i = 0; i < rows.size(); ++i)
        lines.push_back({rows[i].text, i == 0});
    const RouteWords route = RouteWords::of(RouteStore::read({demoFolder(), demoFolder()}, QStringLiteral("310")));
    TimingVoice voice;
    for (auto _ : state) {
        state.PauseTiming();
        JapaneseSpeech engine(voice, settings, QString(), voices);
        if (!engine.start())
            return state.SkipWithError("speech engine not available");
        engine.setRoute(route);
        state.ResumeTiming();
        engine.prepare(lines);
        engine.waitUntilPrepared();
        state.PauseTiming();
        if (engine.syntheses() != int(lines.size()))
            return state.SkipWithError("not every line was made");
        state.ResumeTiming();
    }
    state.SetLabel(QStringLiteral("%1 lines").arg(lines.size()).toStdString());
}
BENCHMARK(BM_MakeRouteAhead)->ArgName("openjtalk")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
