/*
 * Runs a video encoder behind a queue. The caller copies changed pixels and sound into entries;
 * run() takes them in order and encodes them with m_mutex released, so queuing goes on meanwhile.
 * One condition variable, m_changed, signals new work, freed room, failure and the end alike. The
 * caller touches m_encoder only while no encoding thread runs, before open() starts it or after
 * stopThread() has joined it, so run() copies failures into m_error for the caller to read.
 */
#include "video/EncoderThread.h"

#include <algorithm>
#include <cstring>

EncoderThread::~EncoderThread()
{
    // A std::thread destroyed while joinable terminates the program, so it is joined here.
    abort();
}

bool EncoderThread::open(const QString &target, const VideoEncoder::Options &options)
{
    abort();
    m_options = options;
    // The empty copy fails the size test in addFrame(), so the new file's first picture is taken
    // whole.
    m_lastPicture.clear();
    m_first = true;
    const bool opened = m_encoder.open(target, options);
    m_part = m_encoder.partPath();
    m_error = m_encoder.error();
    m_ending = m_dropping = m_finished = m_held = false;
    m_waits = 0;
    if (opened)
        m_thread = std::thread(&EncoderThread::run, this);
    return opened;
}

void EncoderThread::addFrame(const uchar *bgra, qsizetype stride)
{
    // The rows and columns that differ from the picture before, kept for the next.
    const size_t row = size_t(m_options.width) * 4;
    const bool first = m_lastPicture.size() != row * size_t(m_options.height);
    m_lastPicture.resize(row * size_t(m_options.height));
    // Starts inside out, so that bottom stays -1 when no row differs.
    int top = m_options.height, bottom = -1, left = m_options.width, right = -1;
    for (int y = 0; y < m_options.height; ++y) {
        const auto *now = reinterpret_cast<const quint32 *>(bgra + y * stride);
        auto *kept = reinterpret_cast<quint32 *>(m_lastPicture.data() + size_t(y) * row);
        if (!first && std::memcmp(now, kept, row) == 0)
            continue;
        top = std::min(top, y);
        bottom = y;
        int l = 0, r = m_options.width - 1;
        // Needs no bounds check: memcmp has just found a difference in this row. With width 4 and
        // only pixels 1 and 2 of row 5 changed, l stops at 1 and r at 2, giving a part of 2 x 1
        // pixels at (1, 5).
        while (!first && now[l] == kept[l])
            ++l;
        while (!first && now[r] == kept[r])
            --r;
        left = std::min(left, l);
        right = std::max(right, r);
        std::memcpy(kept, now, row);
    }
    addFrame(bgra, stride, bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom)));
}

void EncoderThread::addFrame(const uchar *bgra, qsizetype stride, const QRect &changed)
{
    Item item;
    item.picture = true;
    item.part = m_first ? QRect(0, 0, m_options.width, m_options.height) : changed;
    m_first = false;
    const size_t row = size_t(item.part.width()) * 4;
    item.pixels.resize(row * size_t(item.part.height()));
    for (int y = 0; y < item.part.height(); ++y)
        std::memcpy(item.pixels.data() + size_t(y) * row,
                    bgra + (item.part.top() + y) * stride + item.part.left() * 4, row);
    queuePicture(std::move(item));
}

void EncoderThread::repeatFrame(int times)
{
    if (m_first || times < 1)
        return;
    Item item;
    item.picture = true;
    item.times = times;
    queuePicture(std::move(item));
}

void EncoderThread::queuePicture(Item item)
{
    std::unique_lock lock(m_mutex);
    // A failure counts as room too, so a waiting caller wakes and drops its picture below.
    const auto room = [this] { return m_pictures < kQueuedPictures || !m_error.isEmpty(); };
    if (!room()) {
        ++m_waits;
        m_held = false;
        m_changed.notify_all();
        m_changed.wait(lock, room);
    }
    if (!m_thread.joinable() || !m_error.isEmpty())
        return;
    m_queue.push_back(std::move(item));
    ++m_pictures;
    m_changed.notify_all();
}

void EncoderThread::addAudio(const float *stereo, int frames)
{
    if (frames <= 0)
        return;
    std::lock_guard lock(m_mutex);
    if (!m_thread.joinable() || !m_error.isEmpty())
        return;
    Item item;
    // Sound is not counted in m_pictures, so it never waits for room.
    item.sound.assign(stereo, stereo + 2 * size_t(frames));
    m_queue.push_back(std::move(item));
    m_changed.notify_all();
}

void EncoderThread::encodePicture(const Item &item)
{
    // The first of item.times: with 3, this call and two repeats below. An entry from
    // repeatFrame() has an empty part, so here too the encoder repeats its last picture.
    if (!m_encoder.addFrame(item.pixels.data(), qsizetype(item.part.width()) * 4, item.part))
        return;
    // Repeats of a title card run into hundreds: an abort need not wait for them.
    for (int k = 1; k < item.times; ++k) {
        {
            std::lock_guard lock(m_mutex);
            if (m_dropping)
                return;
        }
        if (!m_encoder.addFrame(nullptr, 0, QRect()))
            return;
    }
}

void EncoderThread::run()
{
    for (;;) {
        Item item;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return (!m_queue.empty() && !m_held) || m_ending; });
            // A drop leaves at once, whatever is queued; a finish goes on until the queue is
            // empty.
            if (m_dropping || (m_queue.empty() && m_ending))
                break;
            item = std::move(m_queue.front());
            m_queue.pop_front();
            // Only waiting entries count, so eight can wait while a ninth is being encoded.
            if (item.picture)
                --m_pictures;
            m_changed.notify_all();
        }
        if (item.picture)
            encodePicture(item);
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
    // Completing the file happens outside the lock, so error() and the counters stay readable
    // meanwhile. After a drop it is skipped, which keeps the target from being replaced.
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
        m_held = false;
        m_changed.notify_all();
    }
    // Joined with the lock released, because run() needs it to reach its end.
    m_thread.join();
    m_queue.clear();
    m_pictures = 0;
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
    // A completed file already has its final name, so there is no part file to drop.
    if (!m_finished)
        m_encoder.abort();
}

QString EncoderThread::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

int EncoderThread::waitsForRoom() const
{
    std::lock_guard lock(m_mutex);
    return m_waits;
}

int EncoderThread::queuedPictures() const
{
    std::lock_guard lock(m_mutex);
    return m_pictures;
}

void EncoderThread::holdEncoding(bool held)
{
    std::lock_guard lock(m_mutex);
    m_held = held;
    m_changed.notify_all();
}
