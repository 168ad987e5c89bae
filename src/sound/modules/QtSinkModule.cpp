// The Qt Multimedia module: the fallback sink for QtAudioOutput (see QtSink.h). Built on its
// own and loaded only when no sound server answers; only its table is exported.
#include "sound/QtSink.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// How often the output thread tops the sink's buffer up: a quarter of the buffer.
constexpr int kFeedMs = QtSinkTable::kBufferMs / 4;

// The format the device is fed: the rate asked, stereo, float when it takes it.
QAudioFormat formatFor(const QAudioDevice &device, int rate)
{
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(2);
    format.setChannelConfig(QAudioFormat::ChannelConfigStereo);
    format.setSampleFormat(QAudioFormat::Float);
    if (!device.isFormatSupported(format))
        format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

qint16 toInt16(float sample)
{
    return qint16(std::lrint(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

class OutputThread final : public QThread
{
public:
    OutputThread(QtSinkTable::Feed &feed, const QAudioDevice &device, const QAudioFormat &format,
                 std::atomic<bool> &failed)
        : m_feed(feed), m_device(device), m_format(format), m_failed(failed)
    {
        setObjectName(QStringLiteral("audio output"));
        m_wakeTarget.moveToThread(this);
    }

    // Keeps the stream running for a new sound; called from any thread, runs in this one.
    void wake()
    {
        QMetaObject::invokeMethod(&m_wakeTarget, [this] {
            if (!m_feed.soundStarted() || !m_sink)
                return;
            // The sink plays what it still holds as it resumes: fill it at once, not a
            // period later.
            m_sink->resume();
            m_timer->start(kFeedMs);
            feed();
        }, Qt::QueuedConnection);
    }

protected:
    void run() override
    {
        m_feed.raisePriority();
        // Pushed, not pulled: Qt's own pulling (Qt 6.4) hands the device one 20 ms period
        // at a time once that much is free, which stalls a buffer of 20 ms. This thread tops
        // the buffer up every kFeedMs with exactly what the device has room for.
        QAudioSink sink(m_device, m_format);
        sink.setBufferSize(m_format.bytesForDuration(qint64(QtSinkTable::kBufferMs) * 1000));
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

    QtSinkTable::Feed &m_feed;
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

int deviceRate()
{
    if (!QCoreApplication::instance())
        return 0;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return 0;
    const int preferred = device.preferredFormat().sampleRate();
    return preferred > 0 ? preferred : 48000;
}

void *start(QtSinkTable::Feed *feed, int rate, std::atomic<bool> *failed)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    auto *thread = new OutputThread(*feed, device, formatFor(device, rate), *failed);
    thread->start();
    return thread;
}

void wake(void *sink)
{
    static_cast<OutputThread *>(sink)->wake();
}

void stop(void *sink)
{
    auto *thread = static_cast<OutputThread *>(sink);
    thread->quit();
    thread->wait();
    delete thread;
}

const QtSinkTable kTable{QtSinkTable::kVersion, &deviceRate, &start, &wake, &stop};

} // namespace

extern "C" __attribute__((visibility("default"))) const QtSinkTable *fb207QtSink()
{
    return &kTable;
}
