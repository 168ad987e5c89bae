#pragma once

#include "video/VideoEncoder.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A VideoEncoder at work on a thread of its own: pictures and sound are queued in the order
// given and encoded there, so that the caller draws the next picture meanwhile. At most
// kQueuedPictures pictures wait; a caller that gets further ahead waits for room (asleep,
// never spinning). finish(), abort() and the destructor end the thread and join it.
class EncoderThread
{
public:
    static constexpr int kQueuedPictures = 8;

    EncoderThread() = default;
    ~EncoderThread();
    EncoderThread(const EncoderThread &) = delete;
    EncoderThread &operator=(const EncoderThread &) = delete;

    // Opens the file as VideoEncoder::open does, on the caller's thread, then starts the
    // encoding thread. False with error().
    bool open(const QString &target, const VideoEncoder::Options &options);
    // Queues a copy of a picture as VideoEncoder::addFrame takes it.
    void addFrame(const uchar *bgra, qsizetype stride);
    // Queues `frames` stereo frames (copied).
    void addAudio(const float *stereo, int frames);
    // Encodes what is queued, completes the file and ends the thread. False with error().
    bool finish();
    // Drops what is queued and the part file, and ends the thread.
    void abort();

    // What went wrong so far, in words for the user; empty while all is well.
    QString error() const;
    // The file being written until finish() renames it.
    QString partPath() const { return m_part; }

private:
    struct Item
    {
        // The rows of a picture, back to back (a picture like the one before shares its
        // rows), or sound, when there is no picture.
        std::shared_ptr<const std::vector<uchar>> picture;
        std::vector<float> sound;
    };
    void run();
    void stopThread(bool finishing);
    // Room for a picture of `bytes`: one the encoder is done with, or a new one.
    std::shared_ptr<std::vector<uchar>> freePicture(size_t bytes);

    VideoEncoder m_encoder;
    VideoEncoder::Options m_options;
    QString m_part;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Item> m_queue;
    std::shared_ptr<const std::vector<uchar>> m_lastPicture; // the caller's, last queued
    // The pictures made so far, used again once the encoder is done with them: a new block
    // of 3.5 MB for every picture of a scaled board costs the kernel's time to clear it.
    std::vector<std::shared_ptr<std::vector<uchar>>> m_pool;
    int m_pictures = 0;
    bool m_ending = false;   // no more items come: finish (or drop, with m_dropping)
    bool m_dropping = false;
    bool m_finished = false; // the file was completed
    QString m_error;
};
