#include "video/EncoderThread.h"

#include <atomic>
#include <cstring>

EncoderThread::~EncoderThread()
{
    abort();
}

bool EncoderThread::open(const QString &target, const VideoEncoder::Options &options)
{
    abort();
    m_options = options;
    m_lastPicture.reset();
    const bool opened = m_encoder.open(target, options);
    m_part = m_encoder.partPath();
    m_error = m_encoder.error();
    m_ending = m_dropping = m_finished = false;
    if (opened)
        m_thread = std::thread(&EncoderThread::run, this);
    return opened;
}

void EncoderThread::addFrame(const uchar *bgra, qsizetype stride)
{
    // A board that did not change is queued without a copy of its own.
    const size_t row = size_t(m_options.width) * 4;
    bool same = m_lastPicture != nullptr;
    for (int y = 0; same && y < m_options.height; ++y)
        same = std::memcmp(m_lastPicture->data() + size_t(y) * row, bgra + y * stride, row) == 0;
    if (!same) {
        const std::shared_ptr<std::vector<uchar>> picture = freePicture(row * size_t(m_options.height));
        for (int y = 0; y < m_options.height; ++y)
            std::memcpy(picture->data() + size_t(y) * row, bgra + y * stride, row);
        m_lastPicture = std::move(picture);
    }
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_pictures < kQueuedPictures || !m_error.isEmpty(); });
    if (!m_thread.joinable() || !m_error.isEmpty())
        return;
    m_queue.push_back({m_lastPicture, {}});
    ++m_pictures;
    m_changed.notify_all();
}

std::shared_ptr<std::vector<uchar>> EncoderThread::freePicture(size_t bytes)
{
    // Held by nobody but the pool: the encoder is done with it. The fence orders its last
    // reading of the rows before the writing that follows here.
    for (const auto &picture : m_pool) {
        if (picture.use_count() == 1) {
            std::atomic_thread_fence(std::memory_order_acquire);
            return picture;
        }
    }
    auto picture = std::make_shared<std::vector<uchar>>(bytes);
    if (m_pool.size() < size_t(kQueuedPictures) + 2)
        m_pool.push_back(picture);
    return picture;
}

void EncoderThread::addAudio(const float *stereo, int frames)
{
    if (frames <= 0)
        return;
    std::lock_guard lock(m_mutex);
    if (!m_thread.joinable() || !m_error.isEmpty())
        return;
    m_queue.push_back({{}, std::vector<float>(stereo, stereo + 2 * size_t(frames))});
    m_changed.notify_all();
}

void EncoderThread::run()
{
    for (;;) {
        Item item;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_queue.empty() || m_ending; });
            if (m_dropping || (m_queue.empty() && m_ending))
                break;
            item = std::move(m_queue.front());
            m_queue.pop_front();
            if (item.picture)
                --m_pictures;
            m_changed.notify_all();
        }
        if (item.picture)
            m_encoder.addFrame(item.picture->data(), qsizetype(m_options.width) * 4);
        else
            m_encoder.addAudio(item.sound.data(), int(item.sound.size() / 2));
        const QString error = m_encoder.error();
        if (!error.isEmpty()) {
            std::lock_guard lock(m_mutex);
            m_error = error;
            m_changed.notify_all();
        }
    }
    bool dropping;
    {
        std::lock_guard lock(m_mutex);
        dropping = m_dropping;
    }
    const bool finished = !dropping && m_encoder.error().isEmpty() && m_encoder.finish();
    std::lock_guard lock(m_mutex);
    m_finished = finished;
    if (!finished && !dropping)
        m_error = m_encoder.error();
}

void EncoderThread::stopThread(bool finishing)
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
        m_dropping = !finishing;
        m_changed.notify_all();
    }
    m_thread.join();
    m_queue.clear();
    m_pictures = 0;
    m_lastPicture.reset();
    m_pool.clear();
}

bool EncoderThread::finish()
{
    if (!m_thread.joinable() && !m_finished) {
        // Nothing open: the encoder says so.
        m_encoder.finish();
        m_error = m_encoder.error();
        return false;
    }
    stopThread(true);
    if (!m_finished)
        m_encoder.abort();
    return m_finished;
}

void EncoderThread::abort()
{
    stopThread(false);
    if (!m_finished)
        m_encoder.abort();
}

QString EncoderThread::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}
