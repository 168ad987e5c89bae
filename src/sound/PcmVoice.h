#pragma once

#include <QtGlobal>

#include <vector>

// A voice of the mixer that plays mono 16-bit PCM handed to it, used by speech.
// Its members may be called from any thread.
class PcmVoice
{
public:
    virtual ~PcmVoice() = default;
    // Starts playing `samples` at `sampleRate`, cutting off what the voice played before.
    virtual void play(std::vector<qint16> samples, int sampleRate) = 0;
    // Stops at once.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

// The mixer's speech voice.
PcmVoice &speechVoice();
