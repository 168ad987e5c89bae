#pragma once

#include <QString>

// What the command line asks of a recording or a snapshot.
struct RideOptions
{
    QString out;           // the file to write
    QString route;         // the route number as typed on the keypad
    int section = 1;       // the section of the route set, 1..
    int from = 0;          // first stop of the video; 0: the section's stop
    int to = 0;            // last stop of the video; 0: the route's last
    int intervalMs = -1;   // time at each stop; -1: until the sounds end plus 2 s, 4 s at least
    int scale = 0;         // 1, 2 or 3; 0: the least that keeps the file type's colours
    QString settingsFile;  // empty: the program's own settings file
    int stop = 1;          // snapshot: the stop to show
    int atMs = -1;         // snapshot: how long after the stop; -1: when its name is in view
    QString model;         // the board model's id; empty: the model chosen on the board
    QString led;           // "pixels" or "glow" when scaled; empty: the drawing chosen on the board
    int page = 0;          // snapshot: the page of a paged board, 1..; 0: the page due
    bool title = true;     // a title card before the ride
    bool band = true;      // a band under the board: the route, the stop, the clock
    bool timetable = false; // step at the trip's scheduled times, from the route description
    double speedup = 0;    // the timetable compressed this many times; 0: longest gap about 20 s
};
