#pragma once

#include "video/EncoderThread.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class Form1;
class Forms;
class HostTimer;

// A recording of the board as it is shown and of the program's own sound, in real time,
// while the user works: a constant 30 pictures a second, the mixer's output as it reaches
// the device. A late tick repeats the picture so the video keeps time; sound the device did
// not ask for (while everything is quiet) is recorded as silence. A title card, when asked
// for, comes before the live board, with silence under it.
class LiveRecording : public QObject
{
    Q_OBJECT

public:
    // What the user chose for the recording (RecordDialog.h).
    struct Choices
    {
        bool fullHd = true; // 1920 x 1080, the board fitted; else the board's size at its scale
        bool title = true;  // the title card first
        bool band = true;   // the band under the board: the route, the stop, the clock
    };

    // The pictures of a recording in the layout of `--record` (the board, the band under
    // it, the title card), which the recorder's room draws: the program hands the board a
    // maker of them at its start (setPicturesMaker).
    class Pictures
    {
    public:
        virtual ~Pictures() = default;
        // Of every picture.
        virtual QSize size() const = 0;
        // How long the title card is shown before the board; 0 without one.
        virtual int titleMs() const = 0;
        // The picture `videoMs` into the video, valid until the next call.
        virtual const QImage &picture(qint64 videoMs) = 0;
        // The part of the last picture that differs from the one before (empty: none).
        virtual QRect changed() const = 0;
    };
    using PicturesMaker = std::function<std::unique_ptr<Pictures>(Form1 &board, Forms &forms, const Choices &choices)>;
    static void setPicturesMaker(PicturesMaker maker);

    LiveRecording(Form1 &board, Forms &forms, QObject *parent = nullptr);
    ~LiveRecording() override;

    // Starts writing `path` (its extension chooses the format) as `choices` ask. False with
    // error().
    bool start(const QString &path, const Choices &choices);
    // Takes the last picture and completes the file. False with error() when it could not
    // be completed. Destroying a recording completes it without a last picture.
    bool stop();
    bool isRecording() const { return m_recording; }
    // Milliseconds of the live board recorded, on the host's clock.
    qint64 elapsedMs() const;
    QString error() const { return m_error.isEmpty() ? m_encoder.error() : m_error; }

Q_SIGNALS:
    // After each tick while recording (the console shows the time in its title).
    void ticked(qint64 elapsedMs);

private:
    // The sound the mixer hands over on its own thread, until the recording closes it. The
    // mixer keeps its tap until the next recording replaces it: a closed queue drops what
    // comes, whatever outlives whom at the program's end.
    struct Heard
    {
        std::mutex mutex;
        bool open = true;
        std::vector<float> samples;
    };
    // Writes the pictures and sound due by the host's clock; a timer of the host runs it
    // every picture time.
    void tick();
    void addSilenceUntil(qint64 samples);
    void finish();

    Form1 &m_board;
    Forms &m_forms;
    EncoderThread m_encoder;
    std::unique_ptr<Pictures> m_pictures;
    std::unique_ptr<HostTimer> m_timer;
    bool m_recording = false;
    qint64 m_startMs = 0;
    qint64 m_frames = 0;
    qint64 m_samples = 0;
    int m_rate = 48000;
    QString m_error;
    std::shared_ptr<Heard> m_heard;
};
