#pragma once

#include "platform/CoreHost.h"

#include <functional>

// The host of a recording or a snapshot: the program's clock is virtual and moves only
// when the program sleeps or the recording lets time pass, as fast as the machine can
// draw. Every 1/framesPerSecond of that time it stops for `onFrame`, which takes the
// picture and the sound up to that moment. Messages go to standard error as on the
// core host; the program folder is the folder of the settings file in use.
class RecordHost final : public CoreHost
{
public:
    RecordHost(QString programFolder, int framesPerSecond);
    ~RecordHost() override;

    Answer messageBox(QWidget *owner, const QString &text, Buttons buttons, Icon icon,
                      const QString &title) override;
    void sleep(int ms) override { advance(ms); }
    QDateTime now() const override { return m_start.addMSecs(m_ms); }
    qint64 monotonicMs() const override { return m_ms; }
    QString programFolder() const override { return m_programFolder; }

    // Lets `ms` of virtual time pass, stopping at each picture time on the way.
    void advance(qint64 ms);
    // The time of the next picture, in milliseconds of the virtual clock.
    qint64 nextFrameMs() const;

    std::function<void()> onFrame;
    // How many message boxes the program showed.
    int messages = 0;

private:
    const QString m_programFolder;
    const int m_fps;
    const QDateTime m_start;
    qint64 m_ms = 0;
    qint64 m_frames = 0;
};
