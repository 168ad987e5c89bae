#pragma once

#include "platform/HostTimer.h"

#include <QDateTime>
#include <QRect>
#include <QString>

#include <array>

class QWidget;

// A date as the date chooser hands it back: eight 16-bit fields in the order of the
// Windows SYSTEMTIME record (year, month, day of week, day, hour, minute, second, ms).
struct SystemTime
{
    qint16 year = 0;
    qint16 month = 0;
    qint16 dayOfWeek = 0;
    qint16 day = 0;
    qint16 hour = 0;
    qint16 minute = 0;
    qint16 second = 0;
    qint16 milliseconds = 0;
};

// The custom-colour table that the colour chooser shows and updates (kept in the settings file).
using CustomColours = std::array<qint32, 17>;

// Everything the program asks of the desktop it runs on: message boxes, blocking sleeps,
// letting pending events run, the clock and timers, the file manager and the chooser
// dialogs. The program installs the desktop host (dialogs/QtHost.h), the tools run on the
// core host (CoreHost.h); a recording and tests install hosts that run a virtual clock and
// its timers (VirtualSchedule), so that the live program, the recorder and the tests run
// one schedule and no test waits in real time.
class Host
{
public:
    enum class Buttons { Ok, YesNo };
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Answer { Ok, Yes, No };

    virtual ~Host() = default;

    // A modal message box; returns the button pressed. An empty title means the program's title.
    virtual Answer messageBox(QWidget *owner, const QString &text, Buttons buttons = Buttons::Ok,
                              Icon icon = Icon::None, const QString &title = {}) = 0;
    // Blocks the calling thread for `ms` milliseconds (no events run meanwhile).
    virtual void sleep(int ms) = 0;
    // Lets pending window events run once.
    virtual void doEvents() = 0;
    // The local date and time now.
    virtual QDateTime now() const = 0;
    // Milliseconds on a monotonic clock (virtual under tests), for measuring waits.
    virtual qint64 monotonicMs() const = 0;
    // A timer on this host's schedule (HostTimer.h), stopped; its handler `onTimeout` runs
    // in the thread of `context` and never once `context` is destroyed. `type` is the
    // precision asked of a real clock.
    std::unique_ptr<HostTimer> makeTimer(QObject *context, std::function<void()> onTimeout,
                                         Qt::TimerType type = Qt::CoarseTimer)
    {
        return createTimer(context, std::move(onTimeout), type);
    }
    // Opens a folder in the desktop's file manager; false when that failed.
    virtual bool openFolder(const QString &path) = 0;
    // Opens a page of the installed documentation (an HTML file) in the desktop's browser;
    // false when that failed.
    virtual bool openPage(const QString &path) = 0;
    // The available area (without task bars) of the screen that holds most of `frame`, in
    // pixels; empty where there is no screen to fit (the tools, a recording).
    virtual QRect screenArea(const QRect &frame) const = 0;
    // The folder of the running program; its settings live there or in the user's folder
    // (SettingsFolder.h).
    virtual QString programFolder() const = 0;

    // The chooser dialogs of the resource library (see ResourceLibrary.h for their contracts).
    virtual QString chooseFile(QWidget *owner, const QString &filter, const QString &title) = 0;
    virtual QString chooseFolder(QWidget *owner, const QString &title) = 0;
    // The chooser of a file to write, starting at `suggested`, with Qt's filter syntax
    // ("PNG (*.png)"). The path chosen, or empty when cancelled.
    virtual QString chooseSaveFile(QWidget *owner, const QString &filter, const QString &title,
                                   const QString &suggested) = 0;
    virtual bool chooseColour(QWidget *owner, quint32 &colour, CustomColours &custom) = 0;
    virtual int cellFormat(QWidget *owner, qint16 digits, qint16 &zeroMode, qint16 &shift,
                           qint16 &fillZero) = 0;
    virtual void aboutBox(QWidget *owner, const QString &text) = 0;
    virtual bool chooseDate(QWidget *owner, SystemTime &date) = 0;

protected:
    virtual std::unique_ptr<HostTimer> createTimer(QObject *context, std::function<void()> onTimeout,
                                                   Qt::TimerType type) = 0;
};

// The host in force. The core host until another one is installed.
Host &host();

// Installs `h` as the host (nullptr restores the core host). The caller keeps ownership.
void installHost(Host *h);

// The program's title: its base name, the board's model number. It is the name of the
// running executable once the program has told it (setAppTitleFromExecutable); the
// build's name before that, for tools and tests, or when the name is empty.
QString appTitle();
void setAppTitleFromExecutable(const QString &executablePath);
