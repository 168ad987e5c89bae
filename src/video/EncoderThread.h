#pragma once

#include "video/VideoEncoder.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// A VideoEncoder at work on a thread of its own: pictures and sound are queued in the order
// given and encoded there, so that the caller draws the next picture meanwhile. At most
// kQueuedPictures entries of pictures wait (a picture, or a run of repeats of one); a caller
// that gets further ahead waits for room (asleep, never spinning). finish(), abort() and the
// destructor end the thread and join it.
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
    // Queues the next picture, whole (`height` rows of `width` BGRA pixels, `stride` bytes
    // apart): the part that differs from the picture before is found and only that copied.
    void addFrame(const uchar *bgra, qsizetype stride);
    // The same from a caller that knows the part `changed` that differs from the picture
    // before (empty: none), so nothing is compared; the first picture is taken whole. A
    // recording uses one of the two throughout.
    void addFrame(const uchar *bgra, qsizetype stride, const QRect &changed);
    // Queues `times` more pictures like the last one (a title card's seconds, a still board
    // late), as one entry of the queue that holds no pixels, whatever `times` is: the caller
    // waits for room at most once, never for the encoding of the repeats. Before the first
    // picture, or with `times` below 1, nothing.
    void repeatFrame(int times);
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

    // How many times a caller has waited for room in the queue since open(): none while the
    // encoding keeps up.
    int waitsForRoom() const;
    // Entries of pictures queued and not yet taken by the encoding thread.
    int queuedPictures() const;
    // For tests of the queue: while held, the encoding thread takes nothing from it. A caller
    // that then has to wait for room lets go of the hold first (so it never waits for ever),
    // as finish() and abort() do.
    void holdEncoding(bool held);

private:
    struct Item
    {
        bool picture = false;
        QRect part;                 // of a picture: what changed, its pixels back to back
        int times = 1;              // of a picture: the frame times it lasts
        std::vector<uchar> pixels;
        std::vector<float> sound;
    };
    // Puts a picture's entry in the queue once there is room for it.
    void queuePicture(Item item);
    void encodePicture(const Item &item);
    void run();
    void stopThread(bool finishing);

    VideoEncoder m_encoder;
    VideoEncoder::Options m_options;
    QString m_part;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Item> m_queue;
    std::vector<uchar> m_lastPicture; // the last whole picture given, when given whole
    bool m_first = true;
    int m_pictures = 0;      // entries of pictures in the queue
    int m_waits = 0;
    bool m_held = false;
    bool m_ending = false;   // no more items come: finish (or drop, with m_dropping)
    bool m_dropping = false;
    bool m_finished = false; // the file was completed
    QString m_error;
};
