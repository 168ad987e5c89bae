#include "sound/AudioEngine.h"

#include "platform/Host.h"
#include "sound/AudioOutput.h"
#include "sound/Mixer.h"
#include "sound/PcmSource.h"
#include "sound/OutputKinds.h"
#include "sound/Voice.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <future>

namespace {

// The waiting loop sleeps this long between looks at the sound; short enough that the
// wait ends within a few milliseconds of the sound, long enough not to spin.
constexpr int kWaitSliceMs = 10;
// How much longer than the sound's length a wait may take before it gives up.
constexpr int kWaitGraceMs = 1000;
constexpr int kNullRate = 48000;
// How long a worker thread waits for the program's thread to start the output.
constexpr int kStartTimeoutMs = 2000;
// How long after its event loop begins the program starts its output unasked: late enough
// that the windows are on the screen first (their first requests go out as the loop runs),
// early enough that the first key finds it running.
constexpr int kDeferredStartMs = 250;

void stopAtExit()
{
    AudioEngine::instance().shutdown();
}

} // namespace

AudioEngine &AudioEngine::instance()
{
    // Never destroyed: decoders and the output thread are wound down by shutdown(),
    // before the rest of the program's statics go away.
    static AudioEngine *engine = new AudioEngine;
    return *engine;
}

qint64 AudioEngine::toMs(qint64 frames) const
{
    return m_mixer ? frames * 1000 / m_mixer->outputRate() : 0;
}

void AudioEngine::ensureStarted()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        {
            std::lock_guard lock(m_mutex);
            if (m_output)
                return;
        }
        // Device discovery belongs to the program's thread (speech may arrive first from
        // a worker). Should that thread not answer, carry on with the null output.
        auto started = std::make_shared<std::promise<void>>();
        std::future<void> done = started->get_future();
        QMetaObject::invokeMethod(app, [this, started] {
            ensureStarted();
            started->set_value();
        }, Qt::QueuedConnection);
        if (done.wait_for(std::chrono::milliseconds(kStartTimeoutMs)) == std::future_status::ready)
            return;
        std::lock_guard lock(m_mutex);
        if (!m_output)
            startFirst({});
        return;
    }
    std::lock_guard lock(m_mutex);
    if (!m_output)
        startFirst(deviceOutputKinds());
}

void AudioEngine::startFirst(const std::vector<OutputKind> &kinds)
{
    m_output.reset(); // before its mixer
    for (const OutputKind &kind : kinds) {
        OpenedOutput opened = kind.open();
        if (!opened)
            continue;
        m_mixer = std::move(opened.mixer);
        m_output = std::move(opened.output);
        m_outputName = kind.name;
        // A device output runs a thread of its own: stop it before the program's statics go.
        static bool hooked = false;
        if (!hooked) {
            hooked = true;
            if (QCoreApplication *app = QCoreApplication::instance())
                QObject::connect(app, &QCoreApplication::aboutToQuit, app, &stopAtExit);
            std::atexit(&stopAtExit);
        }
        return;
    }
    m_mixer = std::make_unique<Mixer>(kNullRate);
    m_output = std::make_unique<NullOutput>(*m_mixer);
    m_outputName = QStringLiteral("null");
}

void AudioEngine::pump()
{
    if (m_output && m_output->failed()) {
        // The device went away: carry on silently with the same mixer and voices.
        m_output = std::make_unique<NullOutput>(*m_mixer);
        m_outputName = QStringLiteral("null");
    }
    if (m_output)
        m_output->pump();
}

void AudioEngine::dropAll()
{
    if (m_mixer) {
        for (const Channel &c : std::as_const(m_channels))
            m_mixer->remove(c.voice);
        if (m_speech)
            m_mixer->remove(m_speech);
    }
    m_channels.clear();
    m_speech.reset();
}

bool AudioEngine::open(const QString &channel, const QString &path, SoundType type)
{
    close(channel);
    std::unique_ptr<SoundSource> source = openSoundFile(path, type);
    if (!source)
        return false;
    ensureStarted();
    std::lock_guard lock(m_mutex);
    pump();
    auto voice = std::make_shared<Voice>(std::move(source), m_mixer->outputRate());
    m_mixer->add(voice);
    m_channels.insert(channel, {path, std::move(voice)});
    return true;
}

void AudioEngine::close(const QString &channel)
{
    std::shared_ptr<Voice> old;
    {
        std::lock_guard lock(m_mutex);
        pump();
        auto it = m_channels.find(channel);
        if (it == m_channels.end())
            return;
        old = std::move(it->voice);
        m_channels.erase(it);
        m_mixer->remove(old);
    }
    // `old` is released here, outside every lock: closing a decoder may touch the disk.
}

void AudioEngine::playFromStart(const QString &channel)
{
    std::lock_guard lock(m_mutex);
    pump();
    auto it = m_channels.find(channel);
    if (it == m_channels.end())
        return;
    {
        std::lock_guard mixing(m_mixer->lock());
        it->voice->playFromStart();
    }
    m_output->wake();
}

void AudioEngine::stop(const QString &channel)
{
    std::lock_guard lock(m_mutex);
    pump();
    auto it = m_channels.find(channel);
    if (it == m_channels.end())
        return;
    it->voice->stop();
}

void AudioEngine::waitUntilEnded(const QString &channel)
{
    const qint64 start = host().monotonicMs();
    qint64 deadline = start;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_channels.find(channel);
        if (it == m_channels.end())
            return;
        deadline += toMs(it->voice->lengthFrames() - it->voice->positionFrames()) + kWaitGraceMs;
    }
    while (channelState(channel).playing && host().monotonicMs() < deadline)
        host().sleep(kWaitSliceMs);
}

AudioEngine::ChannelState AudioEngine::channelState(const QString &channel)
{
    std::lock_guard lock(m_mutex);
    pump();
    auto it = m_channels.find(channel);
    if (it == m_channels.end())
        return {};
    const Voice &v = *it->voice;
    return {true, v.isPlaying(), it->path, toMs(v.positionFrames()), toMs(v.lengthFrames())};
}

QStringList AudioEngine::openChannels()
{
    std::lock_guard lock(m_mutex);
    pump();
    QStringList names = m_channels.keys();
    names.sort();
    return names;
}

void AudioEngine::playPcm(std::vector<qint16> samples, int sampleRate)
{
    stopPcm();
    std::unique_ptr<SoundSource> source = PcmSource::open(std::move(samples), sampleRate);
    if (!source)
        return;
    ensureStarted();
    std::lock_guard lock(m_mutex);
    pump();
    m_speech = std::make_shared<Voice>(std::move(source), m_mixer->outputRate());
    {
        std::lock_guard mixing(m_mixer->lock());
        m_speech->playFromStart();
    }
    m_mixer->add(m_speech);
    m_output->wake();
}

void AudioEngine::stopPcm()
{
    std::shared_ptr<Voice> old;
    std::lock_guard lock(m_mutex);
    pump();
    if (!m_speech)
        return;
    m_mixer->remove(m_speech);
    old = std::move(m_speech);
}

bool AudioEngine::pcmPlaying()
{
    std::lock_guard lock(m_mutex);
    pump();
    if (!m_speech)
        return false;
    return m_speech->isPlaying();
}

NullOutput &AudioEngine::startNullOutput(int sampleRate)
{
    std::lock_guard lock(m_mutex);
    dropAll();
    m_output.reset();
    m_mixer = std::make_unique<Mixer>(sampleRate);
    auto output = std::make_unique<NullOutput>(*m_mixer);
    NullOutput &result = *output;
    m_output = std::move(output);
    m_outputName = QStringLiteral("null");
    return result;
}

void AudioEngine::catchUp()
{
    std::lock_guard lock(m_mutex);
    pump();
}

QString AudioEngine::startOutput(const std::vector<OutputKind> &kinds)
{
    std::lock_guard lock(m_mutex);
    dropAll();
    startFirst(kinds);
    return m_outputName;
}

void AudioEngine::shutdown()
{
    std::lock_guard lock(m_mutex);
    dropAll();
    m_output.reset();
    m_mixer.reset();
}

void AudioEngine::start()
{
    ensureStarted();
}

void AudioEngine::startSoon()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        ensureStarted();
        return;
    }
    // Called from a worker, the program's thread sets the timer when it next runs events.
    QMetaObject::invokeMethod(app, [this, app] {
        m_startTimer = host().makeTimer(app, [this] { ensureStarted(); });
        m_startTimer->setSingleShot(true);
        m_startTimer->start(kDeferredStartMs);
    });
}


Mixer &AudioEngine::mixer()
{
    ensureStarted();
    std::lock_guard lock(m_mutex);
    return *m_mixer;
}
