#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

// A recorded file read back with libavformat: what its streams hold, one picture decoded
// at a given time and the sound's level along the way.
struct MediaReadBack
{
    bool opened = false;
    QString codecs;        // "video codec[+audio codec]"
    int width = 0;
    int height = 0;
    double videoSeconds = 0; // end of the last picture
    double containerSeconds = 0; // the duration the file's header gives
    int videoFrames = 0;   // pictures in the file
    double frameRate = 0;  // the video stream's average rate, pictures a second
    bool constantRate = false; // every picture one frame time after the one before
    double audioSeconds = 0; // end of the last sound frame (0 without sound)
    int audioRate = 0;
    int audioChannels = 0;
    // Loudest sample of each 100 ms of the sound (both channels).
    std::vector<float> peakPer100Ms;
    QImage frame;          // the picture shown at `frameAt`, RGB32

    // `eachFrame`, when given, sees every picture in turn with its time.
    static MediaReadBack read(const QString &path, double frameAt,
                              const std::function<void(double at, const QImage &picture)> &eachFrame = {});
    // The loudest 100 ms slice between two times.
    float peak(double fromSeconds, double toSeconds) const;
};
