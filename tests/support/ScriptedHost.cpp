/*
 * Plays the desktop's part in a test: dialogs are answered from queues and callbacks the test
 * fills beforehand, and calls worth checking are logged in public lists. Time is virtual and kept
 * by m_schedule alone; sleep(), advance() and doEvents() drive it and the timers come from it too,
 * so clock and timers stay in step. Hosts nest like a stack through g_current, so they must be
 * destroyed in the reverse order of their construction.
 */
#include "ScriptedHost.h"

#include <QFileInfo>

#include <QCoreApplication>

namespace {
Host *g_current = nullptr;
}

ScriptedHost::ScriptedHost()
    : m_previous(g_current),
      m_now(QDate(2026, 12, 18), QTime(9, 30, 0))
{
    g_current = this;
    installHost(this);
}

// g_current knows only hosts of this class, so the outermost one passes null to installHost().
ScriptedHost::~ScriptedHost()
{
    g_current = m_previous;
    installHost(m_previous);
}

Host::Answer ScriptedHost::messageBox(QWidget *, const QString &text, Buttons buttons, Icon icon,
                                      const QString &title)
{
    messages.append({text, buttons, icon, title});
    if (!answers.isEmpty())
        return answers.dequeue();
    // With no script left the user agrees: Yes to a Yes/No question, else Ok.
    return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}

void ScriptedHost::sleep(int ms)
{
    sleeps.append(ms);
    advance(ms);
}

void ScriptedHost::doEvents()
{
    ++doEventsCalls;
    // Moves no time: it only fires timers already due, such as those stall() passed over.
    m_schedule.runUntil(m_schedule.nowMs());
    if (processRealEvents)
        QCoreApplication::processEvents();
    // Comes last, so the test's callback sees what the timers just did.
    if (onDoEvents)
        onDoEvents();
}

bool ScriptedHost::openFolder(const QString &path)
{
    openedFolders.append(path);
    // As on the desktop, only an existing folder opens.
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool ScriptedHost::openPage(const QString &path)
{
    openedPages.append(path);
    return pagesOpen;
}

QString ScriptedHost::chooseFile(QWidget *, const QString &filter, const QString &title)
{
    dialogTitles.append(title);
    dialogFilters.append(filter);
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedHost::chooseSaveFile(QWidget *, const QString &filter, const QString &title,
                                     const QString &suggested)
{
    suggestedFiles.append(suggested);
    dialogTitles.append(title);
    dialogFilters.append(filter);
    return files.isEmpty() ? QString() : files.dequeue();
}

QString ScriptedHost::chooseFolder(QWidget *, const QString &title)
{
    dialogTitles.append(title);
    return folders.isEmpty() ? QString() : folders.dequeue();
}

bool ScriptedHost::chooseColour(QWidget *, quint32 &colour, CustomColours &custom)
{
    // Logged before the edit, so the log shows what was offered; edits stay in `custom` even when
    // the chooser is then cancelled.
    customTables.append(custom);
    if (editCustomColours)
        editCustomColours(custom);
    if (colours.isEmpty())
        return false;
    colour = colours.dequeue();
    return true;
}

int ScriptedHost::cellFormat(QWidget *, qint16 digits, qint16 &zeroMode, qint16 &shift,
                             qint16 &fillZero)
{
    return cellFormatAnswer ? cellFormatAnswer(digits, zeroMode, shift, fillZero) : 0;
}

void ScriptedHost::aboutBox(QWidget *, const QString &text)
{
    aboutTexts.append(text);
}

bool ScriptedHost::chooseDate(QWidget *, SystemTime &date)
{
    if (dates.isEmpty())
        return false;
    date = dates.dequeue();
    return true;
}

void ScriptedHost::advance(qint64 ms)
{
    // A negative wait counts as 0, so the clock never runs back.
    m_schedule.runUntil(m_schedule.nowMs() + std::max<qint64>(ms, 0));
}

std::unique_ptr<HostTimer> ScriptedHost::createTimer(QObject *context, std::function<void()> onTimeout,
                                                     Qt::TimerType)
{
    return m_schedule.makeTimer(context, std::move(onTimeout));
}
