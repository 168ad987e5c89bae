/*
 * Runs the mixed stream on the default device at that device's own preferred rate, for which the
 * mixer is built, and passes wakes on to the sink's thread.
 */
#include "sound/QtAudioOutput.h"

#include "sound/Mixer.h"
#include "sound/ThreadPriority.h"

#include <QCoreApplication>

OpenedOutput QtAudioOutput::open()
{
    if (!QCoreApplication::instance())
        return {};
    const QtSinkTable *sinks = SoundModule::qtSinks();
    const int rate = sinks ? sinks->deviceRate() : 0;
    if (rate <= 0)
        return {};
    auto mixer = std::make_unique<Mixer>(rate);
    auto output = std::make_unique<QtAudioOutput>(*mixer, *sinks, rate);
    return {std::move(mixer), std::move(output)};
}

QtAudioOutput::QtAudioOutput(Mixer &mixer, const QtSinkTable &sinks, int rate)
    : m_feed(mixer), m_sinks(sinks)
{
    // The thread may call back before this returns, so the feed and the failure flag must already
    // be initialised.
    m_sink = m_sinks.start(this, rate, &m_failed);
}

QtAudioOutput::~QtAudioOutput()
{
    // Waits for the sink's thread to finish, so nothing calls the feed while the members are
    // destroyed.
    m_sinks.stop(m_sink);
}

void QtAudioOutput::wake()
{
    m_sinks.wake(m_sink);
}

void QtAudioOutput::raisePriority()
{
    raiseToRealtime();
}
