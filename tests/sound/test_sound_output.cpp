// The device outputs: when a stream pauses while idle, and which output the engine starts.
#include "DemoSounds.h"
#include "ScriptedHost.h"
#include "SoundFixture.h"

#include "sound/AudioEngine.h"
#include "sound/Mixer.h"
#include "sound/OutputKinds.h"
#include "sound/PulseOutput.h"
#include "sound/StreamFeed.h"
#include "sound/mdlSndAPI.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

constexpr int kRate = 48000;
constexpr int kPeriodMs = 10;
constexpr int kPeriodFrames = kRate * kPeriodMs / 1000;
const QString kS1 = QStringLiteral("FB-207S1");

// A device stream on the scripted host's clock: while it runs it pulls one 10 ms period
// through a StreamFeed for every 10 ms the clock moves, and it pauses when the feed says
// so. What it played is kept per period, silence while paused, so sample i was heard
// at i / 48 ms.
class VirtualStream final : public AudioOutput
{
public:
    explicit VirtualStream(Mixer &mixer) : m_feed(mixer), m_clockMs(host().monotonicMs()) {}

    void pump() override
    {
        float period[2 * kPeriodFrames];
        for (; m_clockMs + kPeriodMs <= host().monotonicMs(); m_clockMs += kPeriodMs) {
            if (m_paused) {
                heard.insert(heard.end(), 2 * kPeriodFrames, 0.0f);
                continue;
            }
            if (m_feed.fill(period, kPeriodFrames)) {
                m_paused = true;
                pausedAtMs = m_clockMs + kPeriodMs;
            }
            heard.insert(heard.end(), period, period + 2 * kPeriodFrames);
        }
    }
    void wake() override
    {
        if (m_feed.wake())
            m_paused = false;
    }
    bool paused() const { return m_paused; }

    std::vector<float> heard;
    qint64 pausedAtMs = -1;

private:
    StreamFeed m_feed;
    qint64 m_clockMs;
    bool m_paused = false;
};

// Output kinds for the engine: a virtual stream under `name`, or one that never opens.
OutputKind virtualKind(const QString &name, VirtualStream **made)
{
    return {name, [made] {
                auto mixer = std::make_unique<Mixer>(kRate);
                auto stream = std::make_unique<VirtualStream>(*mixer);
                *made = stream.get();
                return OpenedOutput{std::move(mixer), std::move(stream)};
            }};
}
OutputKind absentKind(const QString &name, QStringList *tried)
{
    return {name, [name, tried] {
                tried->append(name);
                return OpenedOutput{};
            }};
}

// Index of the first sample above `level` at or after `from`, or -1.
qint64 firstSound(const std::vector<float> &samples, qint64 from, float level = 1e-4f)
{
    const auto it = std::find_if(samples.begin() + std::min<qint64>(from, samples.size()),
                                 samples.end(), [level](float x) { return std::abs(x) > level; });
    return it == samples.end() ? -1 : qint64(it - samples.begin());
}

} // namespace

class TestSoundOutput : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pausesTwoSecondsAfterTheLastSoundEnds();
    void playAfterSilenceIsHeardInFull_data();
    void playAfterSilenceIsHeardInFull();
    void outputsAreTriedServerThenQtThenNull();
    void absentServerIsPassedOver();
    void qtMultimediaComesWhenItsSinkIsTried();
    void serverBufferGrowsByHalfToItsCeiling();

private:
    void advanceTo(qint64 ms);

    std::unique_ptr<ScriptedHost> m_host;
    QTemporaryDir m_dir;
    QString m_click;
    QString m_tone;
    VirtualStream *m_stream = nullptr;
};

void TestSoundOutput::init()
{
    m_host = std::make_unique<ScriptedHost>();
    m_click = m_dir.filePath(QStringLiteral("click.wav"));
    DemoSounds::writeSound(m_click.toStdString(), DemoSounds::keyClick(44100), 44100,
                           DemoSounds::Encoding::Wave16);
    m_tone = m_dir.filePath(QStringLiteral("tone.wav"));
    DemoSounds::writeSound(m_tone.toStdString(), DemoSounds::tone(1000, 3.0, 0.5, 44100), 44100,
                           DemoSounds::Encoding::Wave16);
    QCOMPARE(AudioEngine::instance().startOutput({virtualKind("device", &m_stream)}),
             QStringLiteral("device"));
}

void TestSoundOutput::cleanup()
{
    AudioEngine::instance().startNullOutput();
    m_stream = nullptr;
    m_host.reset();
}

void TestSoundOutput::advanceTo(qint64 ms)
{
    while (m_host->monotonicMs() < ms) {
        m_host->advance(std::min<qint64>(kPeriodMs, ms - m_host->monotonicMs()));
        AudioEngine::instance().channelState(kS1); // lets the stream catch up
    }
}

// A sound longer than the idle time keeps the stream running; the pause comes two
// seconds (within one period) after the sound's end, not on a tick of its own.
void TestSoundOutput::pausesTwoSecondsAfterTheLastSoundEnds()
{
    advanceTo(1500); // the stream has run idle for a while before the sound
    PlaySnd(m_tone, "S1", false, 0);
    qint64 endMs = -1;
    while (m_stream->pausedAtMs < 0 && m_host->monotonicMs() < 10000) {
        advanceTo(m_host->monotonicMs() + kPeriodMs);
        if (endMs < 0 && !AudioEngine::instance().channelState(kS1).playing)
            endMs = m_host->monotonicMs();
    }
    QVERIFY(endMs >= 1500 + 3000);
    QVERIFY2(m_stream->pausedAtMs >= endMs + StreamFeed::kIdleMs - kPeriodMs
                 && m_stream->pausedAtMs <= endMs + StreamFeed::kIdleMs + kPeriodMs,
             qPrintable(QStringLiteral("sound ended at %1 ms, stream paused at %2 ms")
                            .arg(endMs).arg(m_stream->pausedAtMs)));
}

// A click played some time after the last sound ended: just before the idle time the
// stream is still running; at the very moment it pauses the play is queued and resumes
// it; long after it resumes a paused stream. Each time the click is heard in full, from
// its first sample, within one period of the play.
void TestSoundOutput::playAfterSilenceIsHeardInFull_data()
{
    QTest::addColumn<int>("gapMs"); // after the first click's end; -1: as the stream pauses
    QTest::addColumn<bool>("pausedBefore");

    QTest::newRow("1.99 s after") << 1990 << false;
    QTest::newRow("as it pauses") << -1 << true;
    QTest::newRow("10 s after") << 10000 << true;
}

void TestSoundOutput::playAfterSilenceIsHeardInFull()
{
    QFETCH(int, gapMs);
    QFETCH(bool, pausedBefore);

    PlaySnd(m_click, "S1", false, 0);
    while (AudioEngine::instance().channelState(kS1).playing)
        advanceTo(m_host->monotonicMs() + kPeriodMs);
    const qint64 endMs = m_host->monotonicMs();
    const std::vector<float> first(m_stream->heard);
    const qint64 firstStart = firstSound(first, 0);
    QVERIFY(firstStart >= 0);

    if (gapMs >= 0) {
        advanceTo(endMs + gapMs);
    } else {
        while (!m_stream->paused())
            advanceTo(m_host->monotonicMs() + kPeriodMs);
        QCOMPARE(m_stream->pausedAtMs, m_host->monotonicMs());
    }
    QCOMPARE(m_stream->paused(), pausedBefore);

    const qint64 playMs = m_host->monotonicMs();
    PlaySnd(m_click, "S1", false, 0);
    QVERIFY(!m_stream->paused());
    advanceTo(playMs + 200);

    const std::vector<float> &heard = m_stream->heard;
    const qint64 playAt = playMs * kRate / 1000 * 2;
    const qint64 start = firstSound(heard, playAt);
    QVERIFY(start >= 0);
    QVERIFY2(start - playAt <= 2 * kPeriodFrames,
             qPrintable(QStringLiteral("heard %1 ms after the play").arg((start - playAt) / 96.0)));
    // The same samples as the first click, to the last one.
    const qint64 length = qint64(first.size()) - firstStart;
    QVERIFY(qint64(heard.size()) >= start + length);
    QVERIFY(std::equal(first.begin() + firstStart, first.end(), heard.begin() + start));
}

// The engine tries PipeWire's own stream first, then the sound server's through libpulse,
// then Qt's device, and falls back to the null output, which plays on the host's clock.
void TestSoundOutput::outputsAreTriedServerThenQtThenNull()
{
    QStringList names;
    for (const OutputKind &kind : deviceOutputKinds())
        names << kind.name;
    QCOMPARE(names, (QStringList{"pipewire", "pulse", "qt"}));

    QStringList tried;
    AudioEngine &engine = AudioEngine::instance();
    QCOMPARE(engine.startOutput({absentKind("pulse", &tried), virtualKind("qt", &m_stream)}),
             QStringLiteral("qt"));
    QCOMPARE(tried, QStringList{"pulse"});
    PlaySnd(m_click, "S1", false, 0);
    advanceTo(m_host->monotonicMs() + 100);
    QVERIFY(firstSound(m_stream->heard, 0) >= 0);

    tried.clear();
    QCOMPARE(engine.startOutput({absentKind("pulse", &tried), absentKind("qt", &tried)}),
             QStringLiteral("null"));
    QCOMPARE(tried, (QStringList{"pulse", "qt"}));
    const qint64 startMs = m_host->monotonicMs();
    PlaySnd(m_tone, "S1", true, 0);
    QCOMPARE(m_host->monotonicMs() - startMs, 3000);
}

// With no server listening where the clients look, neither PipeWire's output nor the
// server's opens (nor waits long for it), so the next kind is started.
void TestSoundOutput::absentServerIsPassedOver()
{
    QTemporaryDir runtime;
    qputenv("PULSE_SERVER", "unix:" + runtime.filePath(QStringLiteral("no-server")).toUtf8());
    qputenv("PIPEWIRE_REMOTE", runtime.filePath(QStringLiteral("no-pipewire")).toUtf8());
    std::vector<OutputKind> kinds = deviceOutputKinds();
    kinds.pop_back();
    kinds.push_back(virtualKind("qt", &m_stream));
    QCOMPARE(AudioEngine::instance().startOutput(kinds), QStringLiteral("qt"));
    qunsetenv("PULSE_SERVER");
    qunsetenv("PIPEWIRE_REMOTE");
}

// Qt Multimedia is not in the process until its sink is tried: then the sink's module loads
// it (whether a device is found or not).
void TestSoundOutput::qtMultimediaComesWhenItsSinkIsTried()
{
    QVERIFY(!libraryMapped("libQt6Multimedia"));
    std::vector<OutputKind> kinds = deviceOutputKinds();
    QCOMPARE(kinds.back().name, QStringLiteral("qt"));
    kinds.back().open();
    QVERIFY(libraryMapped("fb207-qtaudio"));
    QVERIFY(libraryMapped("libQt6Multimedia"));
}

// After each underrun the server's stream asks for half as much latency again, from its
// first request up to its ceiling, where it stays.
void TestSoundOutput::serverBufferGrowsByHalfToItsCeiling()
{
    QList<int> steps{PulseOutput::kLatencyMs};
    while (steps.size() < 8)
        steps << PulseOutput::grownLatencyMs(steps.back());
    QCOMPARE(steps, (QList<int>{8, 12, 18, 27, 40, 40, 40, 40}));
}

QTEST_GUILESS_MAIN(TestSoundOutput)
#include "test_sound_output.moc"
