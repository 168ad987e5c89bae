#include "record/RideRecording.h"

#include "board/BoardCapture.h"
#include "board/BoardDisplay.h"
#include "platform/DateText.h"
#include "record/RecordHost.h"
#include "record/Ride.h"
#include "record/RideFrame.h"
#include "record/RideOptions.h"
#include "record/RidePace.h"
#include "record/RideSession.h"
#include "record/RideTitle.h"
#include "sound/AudioEngine.h"
#include "sound/AudioOutput.h"
#include "video/VideoEncoder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageWriter>
#include <QTime>

#include <cmath>
#include <csignal>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace {

constexpr int kFramesPerSecond = 30;
constexpr int kSampleRate = 48000;
// The automatic interval: the sounds end, then this long, and never less than the least.
constexpr int kAfterSoundsMs = 2000;
constexpr int kLeastIntervalMs = 4000;
// A sound that plays longer than this (a looping MIDI file) no longer holds the ride.
constexpr int kLongestWaitMs = 120000;
constexpr int kPollMs = 10;
// How often a progress line on a terminal is renewed, in real time.
constexpr int kProgressEveryMs = 200;

void say(const QString &text)
{
    RideSession::say(text);
}

// The part file that a signal removes before the program ends: an interrupted recording
// leaves no half-written file. unlink() may be called from a signal handler.
char g_partFile[4096];

extern "C" void endInterrupted(int signal)
{
    if (g_partFile[0])
        unlink(g_partFile);
    _exit(128 + signal);
}

class PartFileGuard
{
public:
    explicit PartFileGuard(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        std::strncpy(g_partFile, name.constData(), sizeof g_partFile - 1);
        for (int s : {SIGINT, SIGTERM, SIGHUP})
            std::signal(s, endInterrupted);
    }
    ~PartFileGuard()
    {
        for (int s : {SIGINT, SIGTERM, SIGHUP})
            std::signal(s, SIG_DFL);
        g_partFile[0] = 0;
    }
};

// True when the board has page `page` (1..) for the route set, or none was asked for;
// otherwise says which pages it has.
bool checkPage(int page, const BoardDisplay &board)
{
    if (page <= board.routePages())
        return true;
    say(QStringLiteral("この系統の盤のページは 1 から %1 までです / the board has pages 1 to %1 for this route\n")
            .arg(board.routePages()));
    return false;
}

// The layout of the pictures of `out`: the size asked for, or 1080p for the files that keep
// colour at half resolution (MP4, WebM) and the board's size otherwise; at the board's
// size, the scale asked for or the least that keeps the file's colours.
FrameLayout layoutFor(const RideOptions &options, const BoardDisplay &board, bool band)
{
    const int colourScale = trueColourScale(options.out);
    const FrameSize size = options.size != FrameSize::ByType ? options.size
        : colourScale > 1                                    ? FrameSize::Hd1080
                                                             : FrameSize::Board;
    const int scale = options.scale > 0 ? options.scale : colourScale;
    return frameLayout(board.pictureSize(), band ? kBandHeight : 0, size, scale, board.ledDrawing(),
                       board.drawsAtAnySize());
}

// The band's clock: the scheduled time at the stop with the timetable's pace, the ride's
// clock otherwise.
QString bandClock(const RecordHost &host, const std::optional<TimetablePace> &pace, int stop)
{
    if (!pace)
        return host.now().toString(QStringLiteral("HH:mm"));
    const int scheduled = pace->secondsAt(stop);
    return scheduled < 0 ? QStringLiteral("--:--") : QTime(0, 0).addSecs(scheduled).toString(QStringLiteral("HH:mm"));
}

// The progress line on standard error: on a terminal one line renewed in place, in a log
// one line a stop.
class Progress
{
public:
    Progress(int first, int last) : m_first(first), m_last(last), m_terminal(isatty(2))
    {
        m_real.start();
    }

    // `done`: the last stop's time is over too.
    void show(int stop, qint64 recordedMs, bool done = false)
    {
        const bool newStop = stop != m_stop || done;
        m_stop = stop;
        if (m_terminal ? !newStop && m_shown.isValid() && m_shown.elapsed() < kProgressEveryMs
                       : !newStop)
            return;
        m_shown.start();
        const int stops = m_last - m_first + 1;
        const int percent = done ? 100 : int(100 * (stop - m_first) / std::max(1, stops));
        // The speed says something only once some real time has gone by.
        const QString speedText = m_real.elapsed() < kProgressEveryMs
            ? QStringLiteral("-")
            : QString::number(speed(recordedMs), 'f', 1);
        const QString line = QStringLiteral("録画中 / recording: 停留所 stop %1/%2  %3%  %4  %5倍速 / x real time")
                                 .arg(stop - m_first + 1).arg(stops).arg(percent)
                                 .arg(DateText::minutesSeconds(recordedMs), speedText);
        say(m_terminal ? QStringLiteral("\r") + line + QStringLiteral("\x1b[K") : line + u'\n');
    }

    void end()
    {
        if (m_terminal && m_shown.isValid())
            say(QStringLiteral("\n"));
    }

    double speed(qint64 recordedMs) const
    {
        return double(recordedMs) / double(std::max<qint64>(1, m_real.elapsed()));
    }

private:
    const int m_first;
    const int m_last;
    const bool m_terminal;
    int m_stop = 0;
    QElapsedTimer m_real;
    QElapsedTimer m_shown;
};

// A recording under way: the pictures and the sound handed to the encoder from the moment
// it is armed, and the ride's time at each stop (the dwell, or the timetable's schedule).
class Recorder
{
public:
    Recorder(RideSession &session, const RideOptions &options, const FrameLayout &layout,
             std::optional<TimetablePace> pace)
        : m_session(session), m_options(options), m_pace(std::move(pace)), m_painter(layout)
    {
        const QColor dots = session.board().dotColour();
        const int dotScale = std::max(1, int(std::lround(layout.scale)));
        if (options.title)
            m_title = titleCard(session.caption(), layout.frame, dots, dotScale);
        m_dots = dots;
        session.sound().setSink([this](const float *stereo, int frames) {
            if (m_armed)
                m_session.encoder().addAudio(stereo, frames);
        });
        session.host().onFrame = [this] { frame(); };
    }
    ~Recorder()
    {
        m_session.host().onFrame = nullptr;
        m_session.sound().setSink({});
    }
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    // Records the ride from stop `first` to options.to (0: the last stop); false, said why,
    // when it could not.
    bool run(int first);
    int last() const { return m_last; }
    qint64 recordedMs() const { return m_recordedMs; }
    double speed() const { return m_progress ? m_progress->speed(m_recordedMs) : 0; }

private:
    bool failed() const { return !m_session.encoder().error().isEmpty(); }
    qint64 now() const { return m_session.host().monotonicMs(); }
    void frame();
    const QImage &band();
    // The time at a stop or after a line: until the sounds end plus a while, a long name
    // has been read and each page in use has been shown, or the fixed interval.
    void dwell();
    // Before each action of the ride: the dwell, or with the timetable's pace the wait for
    // the moment that makes the board step at its scheduled time.
    void before(const Ride::Action &action);
    // Reaching a stop: when the step to the next one is due by the timetable.
    void scheduleFrom(int stop);

    RideSession &m_session;
    const RideOptions &m_options;
    const std::optional<TimetablePace> m_pace;
    FramePainter m_painter;
    QImage m_title;
    QColor m_dots;
    std::optional<RideBand> m_band;
    QString m_bandSays;
    QImage m_bandPicture;
    std::optional<Progress> m_progress;
    // The first picture is taken at the first picture time after arming, with the sound
    // from that moment on.
    bool m_arming = false;
    bool m_armed = false;
    bool m_titling = false;
    qint64 m_armedAtMs = 0;
    qint64 m_recordedMs = 0;
    int m_last = 0;
    // The timetable's pace: when the next step is due (-1: the timetable does not say).
    qint64 m_dueMs = -1;
};

void Recorder::frame()
{
    // The board is as its timers left it by now; the sound is taken up to now.
    AudioEngine::instance().catchUp();
    if (m_arming) {
        m_arming = false;
        m_armed = true;
        m_armedAtMs = now();
    }
    if (!m_armed || failed())
        return;
    const QImage &picture = m_titling ? m_painter.cover(m_title) : m_painter.picture(m_session.board(), band());
    m_session.encoder().addFrame(picture.constBits(), picture.bytesPerLine(), m_painter.changed());
    m_recordedMs = now() - m_armedAtMs;
    if (m_progress)
        m_progress->show(m_session.ride().stop(), m_recordedMs);
}

const QImage &Recorder::band()
{
    if (!m_options.band)
        return m_bandPicture;
    // Laid out once the route is set, when the caption knows its number of stops.
    const FrameLayout &layout = m_painter.layout();
    if (!m_band)
        m_band.emplace(m_session.caption(), layout.band.size(), layout.scale, m_dots,
                       m_session.board().ledDrawing() == LedDrawing::Glow);
    const int stop = m_session.ride().stop();
    const QString clock = bandClock(m_session.host(), m_pace, stop);
    const QString says = QString::number(stop) + u' ' + clock;
    if (says != m_bandSays) {
        m_bandSays = says;
        m_bandPicture = m_band->draw(stop, clock);
    }
    return m_bandPicture;
}

void Recorder::dwell()
{
    RecordHost &host = m_session.host();
    const qint64 start = now();
    if (m_options.intervalMs >= 0) {
        host.advance(m_options.intervalMs);
        return;
    }
    while (m_session.ride().soundPlaying() && now() - start < kLongestWaitMs)
        host.advance(kPollMs);
    host.advance(kAfterSoundsMs);
    host.advance(kLeastIntervalMs - (now() - start));
    // A long name is read whole, and every fare shown, before the ride moves on.
    const BoardDisplay &board = m_session.board();
    while ((board.nameProgress().firstReading || board.pagesPending()) && now() - start < kLongestWaitMs)
        host.advance(kPollMs);
}

void Recorder::before(const Ride::Action &action)
{
    if (m_dueMs < 0) {
        dwell();
        return;
    }
    RecordHost &host = m_session.host();
    // The stepping line starts its pre-announcement sound that long before the step;
    // a line on the way waits for the sounds before it, but never past that moment.
    const qint64 startAt = m_dueMs - action.leadMs;
    if (!action.steps) {
        while (m_session.ride().soundPlaying() && now() < startAt)
            host.advance(std::min<qint64>(kPollMs, startAt - now()));
        return;
    }
    host.advance(startAt - now());
}

void Recorder::scheduleFrom(int stop)
{
    const qint64 reached = m_dueMs >= 0 ? m_dueMs : now();
    m_dueMs = -1;
    const qint64 gap = m_pace && stop < m_last ? m_pace->gapMs(stop) : -1;
    if (gap >= 0)
        m_dueMs = reached + gap;
}

bool Recorder::run(int first)
{
    Ride &ride = m_session.ride();
    RecordHost &host = m_session.host();
    // Stops before the first one of the video are ridden unrecorded.
    m_arming = first <= m_options.section;
    if (m_arming && m_options.title) {
        m_titling = true;
        host.advance(kTitleMs);
        m_titling = false;
    }
    if (!m_session.rideTo(first, m_options.to))
        return false;
    m_last = m_options.to > 0 ? m_options.to : ride.stopCount();
    m_progress.emplace(first, m_last);
    m_arming = !m_armed;
    const auto before = [this](const Ride::Action &action) { this->before(action); };
    scheduleFrom(ride.stop());
    while (ride.stop() < m_last && !failed() && ride.next(true, before))
        scheduleFrom(ride.stop());
    if (!failed()) {
        ride.closingLines(before);
        dwell();
    }
    // The video ends with the last name shown to its end, not cut off on its way.
    const qint64 closedAt = now();
    while (m_options.intervalMs < 0 && m_session.board().nameProgress().midPass && now() - closedAt < kLongestWaitMs)
        host.advance(kPollMs);
    AudioEngine::instance().catchUp();
    m_recordedMs = now() - m_armedAtMs;
    m_progress->show(ride.stop(), m_recordedMs, true);
    m_progress->end();
    if (m_session.encoder().finish())
        return true;
    say(m_session.encoder().error() + u'\n');
    return false;
}

} // namespace

int recordRide(const RideOptions &options)
{
    RideSession session(options);
    if (!session.ok())
        return 1;
    std::optional<TimetablePace> pace;
    if (options.timetable && !(pace = TimetablePace::of(session.caption().description.stopSeconds, options.speedup))) {
        say(QStringLiteral("系統の説明に停留所の時刻がありません / the route description gives no stop times\n"));
        return 1;
    }
    const FrameLayout layout = layoutFor(options, session.board(), options.band);
    if (!session.encoder().open(options.out, {layout.frame.width(), layout.frame.height(), kFramesPerSecond, kSampleRate})) {
        say(session.encoder().error() + u'\n');
        return 1;
    }
    const PartFileGuard guard(session.encoder().partPath());
    const int first = options.from > 0 ? options.from : options.section;
    Recorder recorder(session, options, layout, std::move(pace));
    if (!recorder.run(first))
        return 1;
    const double megabytes = double(QFileInfo(options.out).size()) / (1024.0 * 1024.0);
    say(QStringLiteral("「%1」を書きました / wrote %1: %2, 停留所 stops %3-%4, %5 MB, %6倍速 / x real time\n")
            .arg(QDir::toNativeSeparators(options.out), DateText::minutesSeconds(recorder.recordedMs()))
            .arg(first).arg(recorder.last()).arg(megabytes, 0, 'f', 1)
            .arg(recorder.speed(), 0, 'f', 1));
    return 0;
}

int snapshotRide(const RideOptions &options)
{
    // The picture is written in the format its name asks for, or not at all.
    const QByteArray format = QFileInfo(options.out).suffix().toLower().toLatin1();
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format)) {
        say(QStringLiteral("「%1」の画像の形式が分かりません（.png .jpg .bmp など）"
                           " / unknown picture type (.png .jpg .bmp …): %1\n")
                .arg(QDir::toNativeSeparators(options.out)));
        return 1;
    }
    RideSession session(options);
    if (!session.ok())
        return 1;
    BoardDisplay &board = session.board();
    RecordHost &host = session.host();
    if (!session.rideTo(options.stop) || !checkPage(options.page, board))
        return 1;
    if (options.atMs >= 0)
        host.advance(options.atMs);
    // By default, the moment the name is in view: at once for a name that stands, with the
    // window full of its first cells for one that scrolls.
    while (options.atMs < 0 && board.nameProgress().comingIntoView)
        host.advance(kPollMs);
    if (options.page > 0)
        board.showPage(options.page - 1);
    // A video frame shows the band as the recording does; the board's size, the board alone.
    const bool band = options.band && framePixels(options.size).isValid();
    const FrameLayout layout = layoutFor(options, board, band);
    FramePainter painter(layout);
    QImage bandPicture;
    if (band) {
        const QColor dots = board.dotColour();
        bandPicture = RideBand(session.caption(), layout.band.size(), layout.scale, dots,
                               board.ledDrawing() == LedDrawing::Glow)
                          .draw(session.ride().stop(), bandClock(host, std::nullopt, session.ride().stop()));
    }
    const QString why = writePictureFile(painter.picture(board, bandPicture), options.out, format);
    if (why.isEmpty())
        return 0;
    say(QStringLiteral("「%1」に書き込めません / cannot write %1\n%2\n").arg(QDir::toNativeSeparators(options.out), why));
    return 1;
}
