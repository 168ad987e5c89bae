#pragma once

#include <QString>

// Where the program keeps its settings file and our side files. A build or a portable copy
// keeps them beside the program, as it always has. An installed program (in a bin/ folder
// whose data lies in ../share/fb-207), or one whose folder cannot be written, keeps them in
// the user's configuration folder (QStandardPaths::AppConfigLocation: ~/.config/FB-207), so
// that every user of the machine has settings of their own.
namespace SettingsFolder {

// What the file system says of the program's folder.
struct ProgramPlace
{
    bool writable = false;  // the running user may create files in it
    bool installed = false; // it is the bin/ folder of an installed program
};

// The settings folder for a program in `programFolder`: that folder itself when it is a
// writable copy that is not installed, else `userFolder`.
QString choose(const QString &programFolder, ProgramPlace place, const QString &userFolder);

ProgramPlace inspect(const QString &programFolder);

// The folder of the installed data (share/fb-207) of a program in `programFolder`; empty
// when the program is not installed there.
QString installedData(const QString &programFolder);

// The settings folder of the running program (the host's program folder). The user's
// folder is created when it is chosen and missing.
QString current();

// The user's own folder of routes (QStandardPaths::AppDataLocation + "/routes":
// ~/.local/share/FB-207/routes). An installed program's demo folder is read-only, so
// its first start makes this the folder that routes are read from and imported into.
// Not created here.
QString userRoutes();

} // namespace SettingsFolder
