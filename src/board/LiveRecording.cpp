#include "board/LiveRecording.h"

#include "platform/Host.h"
#include "sound/AudioEngine.h"
#include "sound/Mixer.h"

#include <algorithm>

namespace {

constexpr int kFramesPerSecond = 30;
// Sound reaches the recording this much behind the clock at most (the device's buffer);
// what is missing beyond it was silence.
constexpr int kSoundLagMs = 150;

LiveRecording::PicturesMaker &picturesMaker()
{
    static LiveRecording::PicturesMaker maker;
    return maker;
}

} // namespace

void LiveRecording::setPicturesMaker(PicturesMaker maker)
{
    picturesMaker() = std::move(maker);
}

LiveRecording::LiveRecording(Form1 &board, Forms &forms, QObject *parent)
    : QObject(parent), m_board(board), m_forms(forms)
{
    m_timer = host().makeTimer(this, [this] { tick(); }, Qt::PreciseTimer);
    m_timer->setInterval(1000 / kFramesPerSecond);
}

LiveRecording::~LiveRecording()
{
    if (m_recording)
        finish();
}

bool LiveRecording::start(const QString &path, const Choices &choices)
{
    if (m_recording)
        return false;
    m_error.clear();
    if (!picturesMaker()) {
        m_error = QStringLiteral("録画の絵を作る部品がありません。");
        return false;
    }
    std::unique_ptr<Pictures> pictures = picturesMaker()(m_board, m_forms, choices);
    Mixer &mixer = AudioEngine::instance().mixer();
    m_rate = mixer.outputRate();
    const QSize size = pictures->size();
    if (!m_encoder.open(path, {size.width(), size.height(), kFramesPerSecond, m_rate}))
        return false;
    m_pictures = std::move(pictures);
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

qint64 LiveRecording::elapsedMs() const
{
    return m_recording ? host().monotonicMs() - m_startMs : 0;
}

void LiveRecording::addSilenceUntil(qint64 samples)
{
    if (m_samples >= samples)
        return;
    const std::vector<float> silence(size_t(2 * (samples - m_samples)), 0.0f);
    m_encoder.addAudio(silence.data(), int(samples - m_samples));
    m_samples = samples;
}

void LiveRecording::tick()
{
    if (!m_recording)
        return;
    const qint64 elapsed = elapsedMs();
    const qint64 videoMs = elapsed + m_pictures->titleMs();
    std::vector<float> heard;
    {
        std::lock_guard lock(m_heard->mutex);
        heard.swap(m_heard->samples);
    }
    m_encoder.addAudio(heard.data(), int(heard.size() / 2));
    m_samples += qint64(heard.size() / 2);
    // The title card's time is silent too.
    addSilenceUntil((videoMs - kSoundLagMs) * m_rate / 1000);
    // Each picture due is the one of its own time: the title card's, then the board as it
    // is now. Either stands still for the rest of this tick (the title card's 3 s at the
    // start, a late tick), so it is drawn once and repeated: one entry for the encoder,
    // however many pictures, and this thread never waits for their encoding.
    const qint64 due = videoMs * kFramesPerSecond / 1000 + 1;
    const qint64 titleFrames = (qint64(m_pictures->titleMs()) * kFramesPerSecond + 999) / 1000;
    while (m_frames < due) {
        const qint64 until = m_frames < titleFrames ? std::min(due, titleFrames) : due;
        const QImage &picture = m_pictures->picture(m_frames * 1000 / kFramesPerSecond);
        m_encoder.addFrame(picture.constBits(), picture.bytesPerLine(), m_pictures->changed());
        m_encoder.repeatFrame(int(until - m_frames - 1));
        m_frames = until;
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
    addSilenceUntil(m_frames * m_rate / kFramesPerSecond);
    m_recording = false;
    m_encoder.finish();
    m_pictures.reset();
}
