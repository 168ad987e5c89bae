#pragma once

#include "video/EncoderThread.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class QTimer;
class Form1;

// A recording of the board as it is shown and of the program's own sound, in real time,
// while the user works: 30 pictures a second of the board, the mixer's output as it
// reaches the device. A late tick repeats the picture so the video keeps time; sound the
// device did not ask for (while everything is quiet) is recorded as silence.
class LiveRecording : public QObject
{
    Q_OBJECT

public:
    explicit LiveRecording(Form1 &board, QObject *parent = nullptr);
    ~LiveRecording() override;

    // Starts writing `path` (its extension chooses the format). False with error().
    bool start(const QString &path);
    // Takes the last picture and completes the file. False with error() when it could
    // not be completed. Destroying a recording completes it without a last picture.
    bool stop();
    bool isRecording() const { return m_recording; }
    // Milliseconds recorded, on the host's clock.
    qint64 elapsedMs() const;
    QString error() const { return m_encoder.error(); }

    // Writes the pictures and sound due by the host's clock; the timer calls it, tests
    // call it after moving the virtual clock.
    void tick();

Q_SIGNALS:
    // After each tick while recording (the console shows the time in its title).
    void ticked(qint64 elapsedMs);

private:
    // The board's picture at the video's size.
    QImage frame() const;
    // The sound the mixer hands over on its own thread, until the recording closes it. The
    // mixer keeps its tap until the next recording replaces it: a closed queue drops what
    // comes, whatever outlives whom at the program's end.
    struct Heard
    {
        std::mutex mutex;
        bool open = true;
        std::vector<float> samples;
    };
    void finish();

    Form1 &m_board;
    EncoderThread m_encoder;
    QTimer *m_timer = nullptr;
    bool m_recording = false;
    qint64 m_startMs = 0;
    qint64 m_frames = 0;
    qint64 m_samples = 0;
    int m_rate = 48000;
    QSize m_size; // of the video's pictures
    std::shared_ptr<Heard> m_heard;
};
