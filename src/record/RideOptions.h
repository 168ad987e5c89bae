#pragma once

#include <QString>

// The size of the pictures of a recording or a snapshot: the board's own size enlarged by a
// whole scale (Board), or a video frame of 1280 x 720, 1920 x 1080 or 3840 x 2160 with the
// board fitted into it. ByType: 1080p for .mp4 and .webm, the board's size otherwise.
enum class FrameSize { ByType, Board, Hd720, Hd1080, Uhd4k };

// What the command line asks of a recording or a snapshot.
struct RideOptions
{
    QString out;           // the file to write
    QString route;         // the route number as typed on the keypad
    int section = 1;       // the section of the route set, 1..
    int from = 0;          // first stop of the video; 0: the section's stop
    int to = 0;            // last stop of the video; 0: the route's last
    int intervalMs = -1;   // time at each stop; -1: until the sounds end plus 2 s, 4 s at least
    FrameSize size = FrameSize::ByType;
    int scale = 0;         // with the board's size: 1, 2 or 3; 0: the least that keeps the file type's colours
    QString settingsFile;  // empty: the program's own settings file
    int stop = 1;          // snapshot: the stop to show
    int atMs = -1;         // snapshot: how long after the stop; -1: when its name is in view
    QString model;         // the board model's id; empty: the model chosen on the board
    QString led;           // "pixels" or "glow" when scaled; empty: the drawing chosen on the board
    int page = 0;          // snapshot: the page of a paged board, 1..; 0: the page due
    bool title = true;     // a title card before the ride
    bool band = true;      // a band under the board: the route, the stop, the clock
    bool credit = true;    // the title card ends with the credit of the route's data
    bool timetable = false; // step at the trip's scheduled times, from the route description
    double speedup = 0;    // the timetable compressed this many times; 0: longest gap about 20 s
};
