#pragma once

#include "record/RideOptions.h"

#include <QString>
#include <QStringList>

// What the program was asked to do on its command line.
struct CommandLine
{
    enum class Mode { Board, Record, Snapshot, ListModels, Help, Version, Bad };
    Mode mode = Mode::Board;
    RideOptions options;
    QString error; // why the line is bad
};

// Reads the arguments (without the program's name).
CommandLine parseCommandLine(const QStringList &arguments);

// The usage text, in Japanese and English, every option listed.
QString usageText();
