#include "sound/QtAudioOutput.h"

#include "sound/Mixer.h"

#include <QAudioSink>
#include <QIODevice>
#include <QThread>

#include <vector>

namespace {

// About 40 ms of sound queued at the device: short enough that a key click follows
// the key, long enough that a busy desktop does not make it stutter.
constexpr int kBufferMs = 40;

// The device QAudioSink reads from: every read is a fresh slice of the mix.
class MixerDevice final : public QIODevice
{
public:
    MixerDevice(Mixer &mixer, const QAudioFormat &format) : m_mixer(mixer), m_format(format) {}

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
        m_mixer.mix(m_mix.data(), frames);
        if (m_format.sampleFormat() == QAudioFormat::Float) {
            std::copy(m_mix.begin(), m_mix.end(), reinterpret_cast<float *>(data));
        } else {
            auto *out = reinterpret_cast<qint16 *>(data);
            for (size_t i = 0; i < m_mix.size(); ++i)
                out[i] = toInt16(m_mix[i]);
        }
        return qint64(frames) * bytesPerFrame;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    Mixer &m_mixer;
    QAudioFormat m_format;
    std::vector<float> m_mix;
};

class OutputThread final : public QThread
{
public:
    OutputThread(Mixer &mixer, const QAudioDevice &device, const QAudioFormat &format,
                 std::atomic<bool> &failed)
        : m_mixer(mixer), m_device(device), m_format(format), m_failed(failed)
    {
        setObjectName(QStringLiteral("audio output"));
    }

protected:
    void run() override
    {
        MixerDevice source(m_mixer, m_format);
        source.open(QIODevice::ReadOnly);
        QAudioSink sink(m_device, m_format);
        sink.setBufferSize(m_format.bytesForDuration(kBufferMs * 1000));
        QObject::connect(&sink, &QAudioSink::stateChanged, &sink, [&](QAudio::State state) {
            if (state == QAudio::StoppedState && sink.error() != QAudio::NoError)
                m_failed = true;
        });
        sink.start(&source);
        if (sink.error() != QAudio::NoError)
            m_failed = true;
        exec();
        sink.stop();
    }

private:
    Mixer &m_mixer;
    QAudioDevice m_device;
    QAudioFormat m_format;
    std::atomic<bool> &m_failed;
};

} // namespace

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

QtAudioOutput::~QtAudioOutput()
{
    m_thread->quit();
    m_thread->wait();
}
