#pragma once

#include "record/RideOptions.h"

#include <QString>
#include <QStringList>

// What the program was asked to do on its command line.
struct CommandLine
{
    enum class Mode { Board, Record, Snapshot, ListModels, Reading, Help, Version, Bad };
    Mode mode = Mode::Board;
    RideOptions options; // of a ride; the route alone of a reading
    QString error; // why the line is bad
    QString text;  // what --reading reads
};

// Reads the arguments (without the program's name).
CommandLine parseCommandLine(const QStringList &arguments);

// The usage text, in Japanese and English, every option listed.
QString usageText();
