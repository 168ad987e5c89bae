#include "sound/QtAudioOutput.h"

#include "sound/Mixer.h"
#include "sound/StreamFeed.h"

#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>

#include <functional>
#include <vector>

namespace {

// The device QAudioSink reads from: every read is a fresh slice of the mix. The sink
// reads on the output thread, which also runs the wake-ups, so the feed needs no lock.
class MixerDevice final : public QIODevice
{
public:
    MixerDevice(StreamFeed &feed, const QAudioFormat &format, std::function<void()> pause)
        : m_feed(feed), m_format(format), m_pause(std::move(pause))
    {
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 1 << 20; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const int bytesPerFrame = m_format.bytesPerFrame();
        const int frames = int(std::min<qint64>(maxSize / bytesPerFrame, 1 << 16));
        if (frames <= 0)
            return 0;
        m_mix.resize(size_t(2 * frames));
        const bool pause = m_feed.fill(m_mix.data(), frames);
        if (m_format.sampleFormat() == QAudioFormat::Float) {
            std::copy(m_mix.begin(), m_mix.end(), reinterpret_cast<float *>(data));
        } else {
            auto *out = reinterpret_cast<qint16 *>(data);
            for (size_t i = 0; i < m_mix.size(); ++i)
                out[i] = toInt16(m_mix[i]);
        }
        if (pause)
            m_pause();
        return qint64(frames) * bytesPerFrame;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    StreamFeed &m_feed;
    QAudioFormat m_format;
    std::function<void()> m_pause;
    std::vector<float> m_mix;
};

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
        // The sink keeps the backend's own buffer size: with PulseAudio in Qt 6.4, smaller
        // requests can leave the stream stalled after its first period.
        QAudioSink sink(m_device, m_format);
        // Not from inside the sink's read: the pause runs right after it, unless a play
        // came first.
        MixerDevice source(m_feed, m_format, [&] {
            QMetaObject::invokeMethod(&sink, [&] {
                if (m_feed.paused() && sink.state() != QAudio::SuspendedState)
                    sink.suspend();
            }, Qt::QueuedConnection);
        });
        // Unbuffered: each read mixes exactly what the sink asks for, one period, instead
        // of QIODevice filling its own 16 KiB buffer ahead of time.
        source.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QObject::connect(&sink, &QAudioSink::stateChanged, &sink, [&](QAudio::State state) {
            if (state == QAudio::StoppedState && sink.error() != QAudio::NoError)
                m_failed = true;
        });
        sink.start(&source);
        if (sink.error() != QAudio::NoError)
            m_failed = true;
        m_sink = &sink;
        exec();
        m_sink = nullptr;
        sink.stop();
    }

public:
    // Keeps the stream running for a new sound; called from any thread, runs in this one.
    void wake()
    {
        QMetaObject::invokeMethod(&m_wakeTarget, [this] {
            if (m_feed.wake() && m_sink && m_sink->state() == QAudio::SuspendedState)
                m_sink->resume();
        }, Qt::QueuedConnection);
    }

private:
    StreamFeed m_feed;
    QAudioDevice m_device;
    QAudioFormat m_format;
    std::atomic<bool> &m_failed;
    // Lives in the output thread; only that thread touches m_sink.
    QObject m_wakeTarget;
    QAudioSink *m_sink = nullptr;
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
    m_thread->start(QThread::TimeCriticalPriority);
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
