#pragma once

#include "record/RideCaption.h"
#include "record/RideOptions.h"
#include "video/EncoderThread.h"

#include <QString>

#include <memory>

class BoardDisplay;
class NullOutput;
class RecordHost;
class Ride;

// One ride of `--record` or `--snapshot`: the recording's host and virtual clock (on which
// the board's timers move its strip, pages and languages as the ride's time passes), the sound
// engine on a null output (the recording's sound is taken from it), the program's windows
// with the board model and LED drawing asked for, the ride's caption and, for a recording,
// the encoder. However the ride ends, the session's end stops the pictures and the sound's
// delivery, drops a file not finished and shuts the sound engine down.
class RideSession
{
public:
    // Loads the program as `options` ask. False from ok() when it could not (said why on
    // standard error).
    explicit RideSession(const RideOptions &options);
    ~RideSession();
    RideSession(const RideSession &) = delete;
    RideSession &operator=(const RideSession &) = delete;

    bool ok() const { return m_ride != nullptr; }
    RecordHost &host() { return *m_host; }
    Ride &ride() { return *m_ride; }
    // The board as the console tells it what to show (the LCD of an LCD model).
    BoardDisplay &board();
    NullOutput &sound() { return *m_sound; }
    EncoderThread &encoder() { return m_encoder; }
    // The route's texts, with its number of stops once the route is set.
    RideCaption &caption() { return m_caption; }

    // Sets the route as the keypad does and steps to `stop` as データ送り does (the shared
    // way of every recording and snapshot to its first picture); `last`, when given, must
    // be a stop of the route too. False, said why, when the route set refused or the route
    // has no such stop.
    bool rideTo(int stop, int last = 0);

    // A line on standard error, at once.
    static void say(const QString &text);

private:
    const RideOptions &m_options;
    std::unique_ptr<RecordHost> m_host;
    NullOutput *m_sound = nullptr;
    std::unique_ptr<Ride> m_ride;
    RideCaption m_caption;
    EncoderThread m_encoder;
};
