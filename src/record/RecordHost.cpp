#include "record/RecordHost.h"

RecordHost::RecordHost(QString programFolder, int framesPerSecond)
    : m_programFolder(std::move(programFolder)),
      m_fps(framesPerSecond),
      m_start(QDateTime::currentDateTime())
{
    installHost(this);
}

RecordHost::~RecordHost()
{
    installHost(nullptr);
}

Host::Answer RecordHost::messageBox(QWidget *owner, const QString &text, Buttons buttons,
                                    Icon icon, const QString &title)
{
    ++messages;
    return CoreHost::messageBox(owner, text, buttons, icon, title);
}

qint64 RecordHost::nextFrameMs() const
{
    // Multiplying before dividing keeps rounding from piling up: at 30 frames per second the times
    // are 0, 33, 66, 100.
    return m_frames * 1000 / m_fps;
}

void RecordHost::advance(qint64 ms)
{
    const qint64 target = m_schedule.nowMs() + std::max<qint64>(ms, 0);
    // A picture shows the moment it is taken at: everything done up to it, nothing after.
    for (qint64 frame = nextFrameMs(); frame < target; frame = nextFrameMs()) {
        m_schedule.runUntil(frame);
        // A timer's handler that let time pass took this picture on its way.
        if (nextFrameMs() != frame)
            continue;
        ++m_frames;
        if (onFrame)
            onFrame();
    }
    m_schedule.runUntil(target);
}

void RecordHost::doEvents()
{
    m_schedule.runUntil(m_schedule.nowMs());
    CoreHost::doEvents();
}

std::unique_ptr<HostTimer> RecordHost::createTimer(QObject *context, std::function<void()> onTimeout,
                                                   Qt::TimerType)
{
    return m_schedule.makeTimer(context, std::move(onTimeout));
}
