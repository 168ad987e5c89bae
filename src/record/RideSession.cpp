#include "record/RideSession.h"

#include "board/BoardDisplay.h"
#include "board/Form1.h"
#include "boardmodel/BoardModels.h"
#include "platform/CoreHost.h"
#include "record/RecordHost.h"
#include "record/Ride.h"
#include "sound/AudioEngine.h"
#include "sound/AudioOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

constexpr int kFramesPerSecond = 30;
constexpr int kSampleRate = 48000;

// The folder whose settings file the program reads, or none (said why) when the file
// given is not there.
std::optional<QString> programFolderFor(const RideOptions &options)
{
    if (options.settingsFile.isEmpty())
        return QCoreApplication::applicationDirPath();
    const QFileInfo file(options.settingsFile);
    if (!file.isFile()) {
        RideSession::say((file.exists() ? QStringLiteral("設定ファイル「%1」は通常のファイルではありません"
                                                         " / settings file is not a regular file: %1\n")
                                        : QStringLiteral("設定ファイル「%1」がありません / settings file not found: %1\n"))
                             .arg(QDir::toNativeSeparators(options.settingsFile)));
        return std::nullopt;
    }
    return file.absolutePath();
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
        RideSession::say(reason + u'\n');
        return false;
    }
    ride.boardWindow().setModel(*model);
    return true;
}

// True when the route has the stop; otherwise says which stops it has.
bool checkStop(int stop, Ride &ride)
{
    if (stop >= 1 && stop <= ride.stopCount())
        return true;
    RideSession::say(QStringLiteral("系統の停留所は 1 から %1 までです / the route has stops 1 to %1\n")
                         .arg(ride.stopCount()));
    return false;
}

} // namespace

void RideSession::say(const QString &text)
{
    std::fputs(plainLines(text).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

RideSession::RideSession(const RideOptions &options) : m_options(options)
{
    const std::optional<QString> folder = programFolderFor(options);
    if (!folder)
        return;
    m_host = std::make_unique<RecordHost>(*folder, kFramesPerSecond);
    m_sound = &AudioEngine::instance().startNullOutput(kSampleRate);
    auto ride = std::make_unique<Ride>(*m_host, options.settingsFile);
    if (!useModel(options, *ride))
        return;
    // The enlarged board's lights drawn as the command line asks; otherwise as chosen on
    // the board.
    if (!options.led.isEmpty())
        ride->boardWindow().setLedDrawing(LedLook::fromKey(options.led));
    m_caption = rideCaption(ride->forms().settings(), options.route, m_host->now().date());
    if (!options.credit)
        m_caption.description.credit = {};
    m_ride = std::move(ride);
}

RideSession::~RideSession()
{
    if (m_host)
        m_host->onFrame = nullptr;
    if (m_sound)
        m_sound->setSink({});
    m_encoder.abort();
    m_ride.reset();
    if (m_sound)
        AudioEngine::instance().shutdown();
}

BoardDisplay &RideSession::board()
{
    return m_ride->forms().board();
}

bool RideSession::rideTo(int stop, int last)
{
    if (!m_ride->setRoute(m_options.route, m_options.section) || !checkStop(stop, *m_ride)
        || (last > 0 && !checkStop(last, *m_ride)))
        return false;
    m_caption.stops = m_ride->stopCount();
    while (m_ride->stop() < stop && m_ride->next(false, [](const Ride::Action &) {}))
        ;
    m_ride->alignAnnouncements();
    return true;
}
