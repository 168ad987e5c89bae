#include "sound/QtAudioOutput.h"

#include "sound/Mixer.h"
#include "sound/StreamFeed.h"
#include "sound/ThreadPriority.h"

#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

// How often the output thread tops the sink's buffer up: a quarter of the buffer.
constexpr int kFeedMs = QtAudioOutput::kBufferMs / 4;

class OutputThread final : public QThread
{
public:
    OutputThread(Mixer &mixer, const QAudioDevice &device, const QAudioFormat &format,
                 std::atomic<bool> &failed)
        : m_feed(mixer), m_device(device), m_format(format), m_failed(failed)
    {
        setObjectName(QStringLiteral("audio output"));
        m_wakeTarget.moveToThread(this);
    }

protected:
    void run() override
    {
        raiseToRealtime();
        // Pushed, not pulled: Qt's own pulling (Qt 6.4) hands the device one 20 ms period
        // at a time once that much is free, which stalls a buffer of 20 ms. This thread tops
        // the buffer up every kFeedMs with exactly what the device has room for.
        QAudioSink sink(m_device, m_format);
        sink.setBufferSize(m_format.bytesForDuration(qint64(QtAudioOutput::kBufferMs) * 1000));
        QObject::connect(&sink, &QAudioSink::stateChanged, &sink, [&](QAudio::State state) {
            if (state == QAudio::StoppedState && sink.error() != QAudio::NoError)
                m_failed = true;
        });
        m_io = sink.start();
        if (!m_io || sink.error() != QAudio::NoError) {
            m_failed = true;
            return;
        }
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] { feed(); });
        m_sink = &sink;
        m_timer = &timer;
        timer.start(kFeedMs);
        exec();
        m_sink = nullptr;
        m_timer = nullptr;
        m_io = nullptr;
        sink.stop();
    }

public:
    // Keeps the stream running for a new sound; called from any thread, runs in this one.
    void wake()
    {
        QMetaObject::invokeMethod(&m_wakeTarget, [this] {
            if (!m_feed.wake() || !m_sink)
                return;
            // The sink plays what it still holds as it resumes: fill it at once, not a
            // period later.
            m_sink->resume();
            m_timer->start(kFeedMs);
            feed();
        }, Qt::QueuedConnection);
    }

private:
    // Mixes what the device has room for and writes it; pauses the sink when the feed
    // says so.
    void feed()
    {
        const int bytesPerFrame = m_format.bytesPerFrame();
        const int frames = int(m_sink->bytesFree() / bytesPerFrame);
        if (frames <= 0)
            return;
        m_mix.resize(size_t(2 * frames));
        const bool pause = m_feed.fill(m_mix.data(), frames);
        const qint64 bytes = qint64(frames) * bytesPerFrame;
        if (m_format.sampleFormat() == QAudioFormat::Float) {
            m_io->write(reinterpret_cast<const char *>(m_mix.data()), bytes);
        } else {
            m_samples.resize(m_mix.size());
            std::transform(m_mix.begin(), m_mix.end(), m_samples.begin(), toInt16);
            m_io->write(reinterpret_cast<const char *>(m_samples.data()), bytes);
        }
        if (pause) {
            m_timer->stop();
            m_sink->suspend();
        }
    }

    StreamFeed m_feed;
    QAudioDevice m_device;
    QAudioFormat m_format;
    std::atomic<bool> &m_failed;
    // Lives in the output thread; only that thread touches the sink, its device and the
    // timer.
    QObject m_wakeTarget;
    QAudioSink *m_sink = nullptr;
    QIODevice *m_io = nullptr;
    QTimer *m_timer = nullptr;
    std::vector<float> m_mix;
    std::vector<qint16> m_samples;
};

} // namespace

OpenedOutput QtAudioOutput::open()
{
    if (!QCoreApplication::instance())
        return {};
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return {};
    const QAudioFormat format = formatFor(device);
    auto mixer = std::make_unique<Mixer>(format.sampleRate());
    auto output = std::make_unique<QtAudioOutput>(*mixer, device, format);
    return {std::move(mixer), std::move(output)};
}

QAudioFormat QtAudioOutput::formatFor(const QAudioDevice &device)
{
    QAudioFormat format;
    const QAudioFormat preferred = device.preferredFormat();
    format.setSampleRate(preferred.sampleRate() > 0 ? preferred.sampleRate() : 48000);
    format.setChannelCount(2);
    format.setChannelConfig(QAudioFormat::ChannelConfigStereo);
    format.setSampleFormat(QAudioFormat::Float);
    if (!device.isFormatSupported(format))
        format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

QtAudioOutput::QtAudioOutput(Mixer &mixer, const QAudioDevice &device, const QAudioFormat &format)
    : m_thread(std::make_unique<OutputThread>(mixer, device, format, m_failed))
{
    m_thread->start();
}

void QtAudioOutput::wake()
{
    static_cast<OutputThread *>(m_thread.get())->wake();
}

QtAudioOutput::~QtAudioOutput()
{
    m_thread->quit();
    m_thread->wait();
}
