#pragma once

#include "platform/CoreHost.h"
#include "platform/HostTimer.h"

#include <functional>

// The host of a recording or a snapshot: the program's clock is virtual and moves only
// when the program sleeps or the recording lets time pass, as fast as the machine can
// draw; the program's timers run on it (VirtualSchedule) as that time passes. Every
// 1/framesPerSecond of that time it stops for `onFrame`, which takes the picture and the
// sound up to that moment. Messages go to standard error as on the core host; the program
// folder is the folder of the settings file in use.
class RecordHost final : public CoreHost
{
public:
    RecordHost(QString programFolder, int framesPerSecond);
    ~RecordHost() override;

    Answer messageBox(QWidget *owner, const QString &text, Buttons buttons, Icon icon,
                      const QString &title) override;
    void sleep(int ms) override { advance(ms); }
    // Runs the timers due now, then the events as the core host does.
    void doEvents() override;
    QDateTime now() const override { return m_start.addMSecs(m_schedule.nowMs()); }
    qint64 monotonicMs() const override { return m_schedule.nowMs(); }
    QString programFolder() const override { return m_programFolder; }

    // Lets `ms` of virtual time pass, running the timers as they fall due and stopping at
    // each picture time on the way (after the timers due by then).
    void advance(qint64 ms);
    // The time of the next picture, in milliseconds of the virtual clock.
    qint64 nextFrameMs() const;

    std::function<void()> onFrame;
    // How many message boxes the program showed.
    int messages = 0;

protected:
    std::unique_ptr<HostTimer> createTimer(QObject *context, std::function<void()> onTimeout,
                                           Qt::TimerType type) override;

private:
    const QString m_programFolder;
    const int m_fps;
    const QDateTime m_start;
    VirtualSchedule m_schedule;
    qint64 m_frames = 0;
};
