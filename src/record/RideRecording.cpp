#include "record/RideRecording.h"

#include "board/BoardPicture.h"
#include "board/Form1.h"
#include "boardmodel/BoardModels.h"
#include "controls/ChimeiCtl_B.h"
#include "platform/Colour.h"
#include "platform/CoreHost.h"
#include "platform/DateText.h"
#include "record/RecordHost.h"
#include "record/Ride.h"
#include "record/RideCaption.h"
#include "record/RideOptions.h"
#include "record/RidePace.h"
#include "record/RideTitle.h"
#include "sound/AudioEngine.h"
#include "sound/AudioOutput.h"
#include "video/EncoderThread.h"
#include "video/VideoEncoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QTime>

#include <csignal>
#include <cstdio>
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
    std::fputs(plainLines(text).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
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

// The folder whose settings file the program reads, or none (said why) when the file
// given is not there.
std::optional<QString> programFolderFor(const RideOptions &options)
{
    if (options.settingsFile.isEmpty())
        return QCoreApplication::applicationDirPath();
    const QFileInfo file(options.settingsFile);
    if (!file.isFile()) {
        say((file.exists() ? QStringLiteral("設定ファイル「%1」は通常のファイルではありません"
                                            " / settings file is not a regular file: %1\n")
                           : QStringLiteral("設定ファイル「%1」がありません / settings file not found: %1\n"))
                .arg(QDir::toNativeSeparators(options.settingsFile)));
        return std::nullopt;
    }
    return file.absolutePath();
}

// True when the route has the stop; otherwise says which stops it has.
bool checkStop(int stop, Ride &ride)
{
    if (stop >= 1 && stop <= ride.stopCount())
        return true;
    say(QStringLiteral("系統の停留所は 1 から %1 までです / the route has stops 1 to %1\n")
            .arg(ride.stopCount()));
    return false;
}

// The board model asked for on the command line on the ride's board (rebuilt in place, as
// the board's menu does); false, said why, when there is no such model.
bool useModel(const RideOptions &options, Ride &ride)
{
    if (options.model.isEmpty())
        return true;
    QString reason;
    const auto model = BoardModels::find(options.model, BoardModels::userFolder(), &reason);
    if (!model) {
        say(reason + u'\n');
        return false;
    }
    ride.board().setModel(*model);
    return true;
}

// The enlarged board's lights drawn as the command line asks; otherwise as chosen on the board.
void useLedDrawing(const RideOptions &options, Form1 &board)
{
    if (!options.led.isEmpty())
        board.setLedDrawing(LedLook::fromKey(options.led));
}

// What moves with the virtual clock on the board: the strip's scroll and the pages.
void catchUpBoard(Form1 &board)
{
    board.ChimeiCtl()->advanceScroll();
    board.advancePages();
}

// True when the board has page `page` (1..) for the route set, or none was asked for;
// otherwise says which pages it has.
bool checkPage(int page, const Form1 &board)
{
    if (page <= board.pagesInUse())
        return true;
    say(QStringLiteral("この系統の盤のページは 1 から %1 までです / the board has pages 1 to %1 for this route\n")
            .arg(board.pagesInUse()));
    return false;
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

} // namespace

int recordRide(const RideOptions &options)
{
    const std::optional<QString> folder = programFolderFor(options);
    if (!folder)
        return 1;
    RecordHost host(*folder, kFramesPerSecond);
    NullOutput &capture = AudioEngine::instance().startNullOutput(kSampleRate);
    EncoderThread encoder;
    bool armed = false;
    capture.setSink([&](const float *stereo, int frames) {
        if (armed)
            encoder.addAudio(stereo, frames);
    });

    int exitCode = 1;
    qint64 recordedMs = 0;
    int first = 0, last = 0;
    std::optional<Progress> progress;
    {
        Ride ride(host, options.settingsFile);
        Form1 &board = ride.board();
        if (!useModel(options, ride)) {
            AudioEngine::instance().shutdown();
            return 1;
        }
        const int scale = options.scale > 0 ? options.scale : trueColourScale(options.out);
        useLedDrawing(options, board);
        RideCaption caption = rideCaption(ride.forms().settings(), options.route, host.now().date());
        const QColor dots = colourFromBgr(board.ChimeiCtl()->ForeColor());
        std::optional<TimetablePace> pace;
        if (options.timetable && !(pace = TimetablePace::of(caption.description.stopSeconds, options.speedup))) {
            say(QStringLiteral("系統の説明に停留所の時刻がありません / the route description gives no stop times\n"));
            AudioEngine::instance().shutdown();
            return 1;
        }
        const QSize size = QSize(board.width(), board.height() + (options.band ? kBandHeight : 0)) * scale;
        if (!encoder.open(options.out, {size.width(), size.height(), kFramesPerSecond, kSampleRate})) {
            say(encoder.error() + u'\n');
            AudioEngine::instance().shutdown();
            return 1;
        }
        const PartFileGuard guard(encoder.partPath());

        // The first picture of the video is taken at the first picture time after arming,
        // with the sound from that moment on.
        bool arming = false;
        qint64 armedAtMs = 0;
        // The title card, shown instead of the board while `titling`, and the band under the
        // board, drawn again only when what it says changes.
        bool titling = false;
        const QImage title = options.title ? titleCard(caption, size / scale, dots)
                                                 .scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                           : QImage();
        QString bandSays;
        QImage band;
        auto picture = [&] {
            if (titling)
                return title;
            if (!options.band)
                return boardPicture(board, scale);
            // The scheduled time at the stop with the timetable's pace, the ride's clock otherwise.
            const int scheduled = pace ? pace->secondsAt(ride.stop()) : -1;
            const QString clock = !pace ? host.now().toString(QStringLiteral("HH:mm"))
                : scheduled < 0         ? QStringLiteral("--:--")
                                        : QTime(0, 0).addSecs(scheduled).toString(QStringLiteral("HH:mm"));
            const QString says = QString::number(ride.stop()) + u' ' + clock;
            if (says != bandSays) {
                bandSays = says;
                band = rideBand(caption, board.width(), ride.stop(), clock, dots);
            }
            return boardPicture(board, scale, band);
        };
        host.onFrame = [&] {
            catchUpBoard(board);
            AudioEngine::instance().catchUp();
            if (arming) {
                arming = false;
                armed = true;
                armedAtMs = host.monotonicMs();
            }
            if (!armed || !encoder.error().isEmpty())
                return;
            const QImage frame = picture();
            encoder.addFrame(frame.constBits(), frame.bytesPerLine());
            recordedMs = host.monotonicMs() - armedAtMs;
            if (progress)
                progress->show(ride.stop(), recordedMs);
        };
        auto dwell = [&] {
            const qint64 start = host.monotonicMs();
            if (options.intervalMs >= 0) {
                host.advance(options.intervalMs);
                return;
            }
            while (ride.soundPlaying() && host.monotonicMs() - start < kLongestWaitMs)
                host.advance(kPollMs);
            host.advance(kAfterSoundsMs);
            host.advance(kLeastIntervalMs - (host.monotonicMs() - start));
            // A long name is read whole before the ride moves on.
            const ChimeiCtl_B &strip = *board.ChimeiCtl();
            while (strip.isScrolling() && strip.passesRead() == 0
                   && host.monotonicMs() - start < kLongestWaitMs)
                host.advance(kPollMs);
        };

        first = options.from > 0 ? options.from : options.section;
        // Stops before the first one of the video are ridden unrecorded.
        arming = first <= options.section;
        if (arming && options.title) {
            titling = true;
            host.advance(kTitleMs);
            titling = false;
        }
        if (ride.setRoute(options.route, options.section) && checkStop(first, ride)
            && (options.to == 0 || checkStop(options.to, ride))) {
            last = options.to > 0 ? options.to : ride.stopCount();
            caption.stops = ride.stopCount();
            progress.emplace(first, last);
            while (ride.stop() < first && ride.next(false, {}))
                ;
            ride.alignAnnouncements();
            arming = !armed;
            // The time at a stop, counted from the moment it was reached: the dwell, and with
            // the timetable's pace until the scheduled gap to the next stop is over.
            auto atStop = [&] {
                const qint64 reachedAt = host.monotonicMs();
                dwell();
                if (pace && ride.stop() < last && pace->gapMs(ride.stop()) >= 0)
                    host.advance(reachedAt + pace->gapMs(ride.stop()) - host.monotonicMs());
            };
            atStop();
            while (ride.stop() < last && encoder.error().isEmpty() && ride.next(true, dwell))
                atStop();
            if (encoder.error().isEmpty())
                ride.closingLines(dwell);
            // The video ends with the last name shown to its end, not cut off on its way.
            const qint64 closedAt = host.monotonicMs();
            while (options.intervalMs < 0 && board.ChimeiCtl()->isMidPass()
                   && host.monotonicMs() - closedAt < kLongestWaitMs)
                host.advance(kPollMs);
            AudioEngine::instance().catchUp();
            recordedMs = host.monotonicMs() - armedAtMs;
            progress->show(ride.stop(), recordedMs, true);
            progress->end();
            if (encoder.finish())
                exitCode = 0;
            else
                say(encoder.error() + u'\n');
        }
        host.onFrame = nullptr;
        encoder.abort();
    }
    AudioEngine::instance().shutdown();
    if (exitCode == 0) {
        const double megabytes = double(QFileInfo(options.out).size()) / (1024.0 * 1024.0);
        say(QStringLiteral("「%1」を書きました / wrote %1: %2, 停留所 stops %3-%4, %5 MB, %6倍速 / x real time\n")
                .arg(QDir::toNativeSeparators(options.out), DateText::minutesSeconds(recordedMs))
                .arg(first).arg(last).arg(megabytes, 0, 'f', 1)
                .arg(progress->speed(recordedMs), 0, 'f', 1));
    }
    return exitCode;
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
    const std::optional<QString> folder = programFolderFor(options);
    if (!folder)
        return 1;
    RecordHost host(*folder, kFramesPerSecond);
    AudioEngine::instance().startNullOutput(kSampleRate);
    int exitCode = 1;
    {
        Ride ride(host, options.settingsFile);
        Form1 &board = ride.board();
        host.onFrame = [&] { catchUpBoard(board); };
        if (useModel(options, ride) && ride.setRoute(options.route, options.section)
            && checkStop(options.stop, ride) && checkPage(options.page, board)) {
            while (ride.stop() < options.stop && ride.next(false, {}))
                ;
            if (options.atMs >= 0)
                host.advance(options.atMs);
            // By default, the moment the name is in view: at once for a name that stands,
            // with the window full of its first cells for one that scrolls.
            const ChimeiCtl_B &strip = *board.ChimeiCtl();
            while (options.atMs < 0 && strip.isScrolling() && strip.stripTop() > 0) {
                host.advance(kPollMs);
                catchUpBoard(board);
            }
            catchUpBoard(board);
            if (options.page > 0)
                board.showPage(options.page - 1);
            useLedDrawing(options, board);
            const QImage picture = boardPicture(board, std::max(1, options.scale));
            QSaveFile file(options.out);
            if (file.open(QIODevice::WriteOnly) && picture.save(&file, format.constData()) && file.commit())
                exitCode = 0;
            else
                say(QStringLiteral("「%1」に書き込めません / cannot write %1: %2\n")
                        .arg(QDir::toNativeSeparators(options.out), file.errorString()));
        }
        host.onFrame = nullptr;
    }
    AudioEngine::instance().shutdown();
    return exitCode;
}
