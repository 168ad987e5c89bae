#pragma once

#include <QString>

// Sound effects on named channels. A channel is the program's base name followed by
// the tag ("S1" .. "S4"); each channel holds at most one sound.

// Plays a WAV, MP3 or MIDI file on the channel `tag`. An empty path or a missing file
// plays nothing. With `wait` the call returns when the sound has ended and then pauses
// `pauseMs` milliseconds; without it, it returns at once.
void PlaySnd(const QString &path, const QString &tag, bool wait, int pauseMs);

// Closes every channel.
void CloseAllSnd();
