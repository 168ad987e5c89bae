#pragma once

#include "platform/Host.h"
#include "platform/HostTimer.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// A host for tests: records every message box, answers the dialogs from scripted
// queues, and runs a virtual clock with its timers (VirtualSchedule) that advance() and
// sleep() move at once (no real waiting), running the timers due on the way.
// It installs itself on construction and restores the previous host when destroyed.
class ScriptedHost final : public Host
{
public:
    struct Message
    {
        QString text;
        Buttons buttons;
        Icon icon;
        QString title;
    };

    ScriptedHost();
    ~ScriptedHost() override;

    Answer messageBox(QWidget *owner, const QString &text, Buttons buttons, Icon icon,
                      const QString &title) override;
    void sleep(int ms) override;
    void doEvents() override;
    QDateTime now() const override { return m_now.addMSecs(m_schedule.nowMs() - m_nowSetAtMs); }
    qint64 monotonicMs() const override { return m_schedule.nowMs(); }
    bool openFolder(const QString &path) override;
    // Records the page; answers `pagesOpen`.
    bool openPage(const QString &path) override;
    // `screen`: a test's screen, or none (every size fits).
    QRect screenArea(const QRect &) const override { return screen; }
    // A fresh empty folder of this host's own, so that no test finds or leaves a settings file
    // beside the test program; or the folder a test puts the program in.
    QString programFolder() const override
    {
        return m_programFolderSet.isEmpty() ? m_programFolder.path() : m_programFolderSet;
    }
    void setProgramFolder(const QString &folder) { m_programFolderSet = folder; }

    QString chooseFile(QWidget *owner, const QString &filter, const QString &title) override;
    QString chooseFolder(QWidget *owner, const QString &title) override;
    // Answers from `files`, as the file chooser does.
    QString chooseSaveFile(QWidget *owner, const QString &filter, const QString &title,
                           const QString &suggested) override;
    bool chooseColour(QWidget *owner, quint32 &colour, CustomColours &custom) override;
    int cellFormat(QWidget *owner, qint16 digits, qint16 &zeroMode, qint16 &shift,
                   qint16 &fillZero) override;
    void aboutBox(QWidget *owner, const QString &text) override;
    bool chooseDate(QWidget *owner, SystemTime &date) override;

    // Moves the virtual clock (date, time and monotonic milliseconds) forward, running each
    // timer when it falls due; doEvents() runs those due now.
    void advance(qint64 ms);
    // Moves the clock forward running nothing, as a program's thread busy for `ms` does:
    // the timers due meanwhile run late, at the next advance() or doEvents().
    void stall(qint64 ms) { m_schedule.skip(ms); }
    void setNow(const QDateTime &now)
    {
        m_now = now;
        m_nowSetAtMs = m_schedule.nowMs();
    }
    // The timers made on this host and running, and when the next one is due.
    int activeTimers() const { return m_schedule.activeTimers(); }
    std::optional<qint64> nextTimerMs() const { return m_schedule.nextDueMs(); }

    // What happened, in order.
    QList<Message> messages;
    QList<int> sleeps;               // each sleep's milliseconds
    int doEventsCalls = 0;
    QStringList openedFolders;
    QStringList openedPages;
    bool pagesOpen = true;
    QRect screen;
    QStringList aboutTexts;
    QStringList dialogTitles;        // titles of file and folder choosers, in order
    QStringList dialogFilters;       // filter lists of the file choosers, in order
    QStringList suggestedFiles;      // where each chooser of a file to write started
    QList<CustomColours> customTables; // the custom colours each colour chooser was shown

    // Scripted answers; an empty queue answers "cancelled" (or Yes/Ok for message boxes).
    QQueue<Answer> answers;
    QQueue<QString> files;
    QQueue<QString> folders;
    QQueue<quint32> colours;
    // What the user does to the custom colours in the colour chooser, if anything.
    std::function<void(CustomColours &custom)> editCustomColours;
    QQueue<SystemTime> dates;
    // Called instead of the cell-format dialog; none answers cancel.
    std::function<int(qint16 digits, qint16 &zeroMode, qint16 &shift, qint16 &fillZero)> cellFormatAnswer;
    // Called at each doEvents(), e.g. to let a test act while the code under test loops.
    std::function<void()> onDoEvents;
    // When set, doEvents() also runs the real Qt event loop once.
    bool processRealEvents = false;

protected:
    std::unique_ptr<HostTimer> createTimer(QObject *context, std::function<void()> onTimeout,
                                           Qt::TimerType type) override;

private:
    Host *m_previous = nullptr;
    VirtualSchedule m_schedule;
    QDateTime m_now;           // the date and time when set, at m_nowSetAtMs of the clock
    qint64 m_nowSetAtMs = 0;
    QTemporaryDir m_programFolder;
    QString m_programFolderSet;
};
