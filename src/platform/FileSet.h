#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// Files that belong together (a route's fare data, announcements and description; an
// index of routes), written as one set.
struct FileOutput
{
    QString path;
    QByteArray bytes;
};

// Writes every file completely beside its place (a temporary file of ours, see
// isFileSetTemporary) and syncs them all to the disk, then puts each in place by renaming
// it over the old file, the renames back to back, so that an output is always either its
// old file or its new one, however the run ends. An output that is a symbolic link
// replaces the link's target; a new file gets the permissions a new file gets, a replaced
// one keeps those of the old. When one cannot be written, no output is changed and the
// AppError (PathFileAccess) names every file that could not be written; when one cannot be
// put in place, it says which were replaced and which were left as they were. An output
// that exists and is not a regular file (a folder, FIFO or device) is refused before
// anything is written.
void writeFileSet(const QList<FileOutput> &outputs);

// True for the name of a temporary file writeFileSet makes (".12.hy3.fb207-tmp-…").
bool isFileSetTemporary(const QString &fileName);

// Removes the temporary files that a run killed inside writeFileSet left in `folder`
// (ours alone, by their names).
void removeFileSetLeftovers(const QString &folder);

// Called with each output's path just before it is put in place (tests look at the files
// there, as a run killed at that point would leave them); none by default.
void setFileSetBeforeCommit(std::function<void(const QString &path)> hook);
