#pragma once

#include "board/Forms.h"

#include <QString>

#include <functional>

class Form1;
class RecordHost;

// The program as the user sees it, loaded on a recording's host and driven as the
// operator drives it: the board's start-up with the settings file, the route set on the
// keypad, データ送り and the announcements' 送り. Nothing is drawn or stepped here that
// the windows do not do themselves.
class Ride
{
public:
    // Loads the program: the settings file of the host's program folder, or `settingsFile`.
    Ride(RecordHost &host, const QString &settingsFile);
    ~Ride();

    // The board's window, where the model and the drawing are chosen; what it shows is
    // forms().board().
    Form1 &boardWindow();
    Forms &forms() { return m_forms; }

    // Sets the route as the keypad's 系統 / 区間 / 設定 do. False (the message shown on
    // the host) when the route set refused or failed.
    bool setRoute(const QString &route, int section);
    // The stop shown (1..stopCount()) and the number of stops of the route.
    int stop();
    int stopCount();

    // What comes next on the way to the next stop: a line of the announcements, or データ送り.
    struct Action
    {
        bool steps = false; // it steps the board
        // How long after the way's stepping action starts the board steps: its
        // pre-announcement sound, when the line is spoken only after that sound.
        qint64 leadMs = 0;
    };
    // Steps to the next stop. With `announce`, as the announcements' 送り does while the
    // route has lines to speak: every line up to the one that steps the board; otherwise as
    // データ送り does. `before` runs before each action (the ride's time at a stop and
    // between lines passes there). A line's words are made before this returns
    // (waitForWords). False at the last stop.
    bool next(bool announce, const std::function<void(const Action &)> &before);
    // At the last stop: the announcement lines left after it (a closing word), `before`
    // run before each.
    void closingLines(const std::function<void(const Action &)> &before);
    // Puts the announcements where the stop shown is (the route set does it; after steps
    // without announcements, call it again).
    void alignAnnouncements();
    // Waits (in real time, the virtual clock standing still) until the words of the line
    // just started have been made and handed to the sound, so the clock can run on.
    void waitForWords();
    // True while any sound or spoken word plays.
    bool soundPlaying();

private:
    bool announcing();
    // The pre-announcement sound's length before the line at `position` is spoken, 0 when
    // the line does not wait for one (as the announcements choose and play it).
    qint64 leadMs(int position);

    RecordHost &m_host;
    Forms m_forms;
};
