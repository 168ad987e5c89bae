#include "board/LiveRecording.h"

#include "board/BoardPicture.h"
#include "board/Form1.h"
#include "platform/Host.h"
#include "sound/AudioEngine.h"
#include "sound/Mixer.h"

#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kFramesPerSecond = 30;
// Sound reaches the recording this much behind the clock at most (the device's buffer);
// what is missing beyond it was silence.
constexpr int kSoundLagMs = 150;

} // namespace

LiveRecording::LiveRecording(Form1 &board, QObject *parent) : QObject(parent), m_board(board)
{
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(1000 / kFramesPerSecond);
    connect(m_timer, &QTimer::timeout, this, &LiveRecording::tick);
}

LiveRecording::~LiveRecording()
{
    if (m_recording)
        finish();
}

bool LiveRecording::start(const QString &path)
{
    if (m_recording)
        return false;
    Mixer &mixer = AudioEngine::instance().mixer();
    m_rate = mixer.outputRate();
    const QImage picture = boardPicture(m_board);
    if (!m_encoder.open(path, {picture.width(), picture.height(), kFramesPerSecond, m_rate}))
        return false;
    m_size = picture.size();
    m_recording = true;
    m_startMs = host().monotonicMs();
    m_frames = 0;
    m_samples = 0;
    m_heard = std::make_shared<Heard>();
    mixer.setTap([heard = m_heard](const float *stereo, int frames) {
        std::lock_guard lock(heard->mutex);
        if (heard->open)
            heard->samples.insert(heard->samples.end(), stereo, stereo + 2 * size_t(frames));
    });
    m_timer->start();
    tick();
    return true;
}

QImage LiveRecording::frame() const
{
    QImage picture = boardPicture(m_board);
    if (picture.size() == m_size)
        return picture;
    // The board was rebuilt for another model while recording: the video keeps its size,
    // the board drawn from its top-left corner on black.
    QImage fitted(m_size, picture.format());
    fitted.fill(Qt::black);
    QPainter(&fitted).drawImage(0, 0, picture);
    return fitted;
}

qint64 LiveRecording::elapsedMs() const
{
    return m_recording ? host().monotonicMs() - m_startMs : 0;
}

void LiveRecording::tick()
{
    if (!m_recording)
        return;
    const qint64 elapsed = elapsedMs();
    std::vector<float> heard;
    {
        std::lock_guard lock(m_heard->mutex);
        heard.swap(m_heard->samples);
    }
    m_encoder.addAudio(heard.data(), int(heard.size() / 2));
    m_samples += qint64(heard.size() / 2);
    const qint64 quietUntil = (elapsed - kSoundLagMs) * m_rate / 1000;
    if (m_samples < quietUntil) {
        const std::vector<float> silence(size_t(2 * (quietUntil - m_samples)), 0.0f);
        m_encoder.addAudio(silence.data(), int(quietUntil - m_samples));
        m_samples = quietUntil;
    }
    const qint64 due = elapsed * kFramesPerSecond / 1000 + 1;
    if (m_frames < due) {
        const QImage picture = frame();
        for (; m_frames < due; ++m_frames)
            m_encoder.addFrame(picture.constBits(), picture.bytesPerLine());
    }
    emit ticked(elapsed);
}

bool LiveRecording::stop()
{
    if (!m_recording)
        return false;
    tick();
    finish();
    return m_encoder.error().isEmpty();
}

void LiveRecording::finish()
{
    m_timer->stop();
    {
        std::lock_guard lock(m_heard->mutex);
        m_heard->open = false;
    }
    // The sound runs as long as the pictures.
    const qint64 end = m_frames * m_rate / kFramesPerSecond;
    if (m_samples < end) {
        const std::vector<float> silence(size_t(2 * (end - m_samples)), 0.0f);
        m_encoder.addAudio(silence.data(), int(end - m_samples));
    }
    m_recording = false;
    m_encoder.finish();
}
