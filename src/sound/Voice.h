#pragma once

#include "sound/SoundSource.h"

#include <atomic>
#include <memory>
#include <vector>

// One sound in the mixer: a source converted to stereo at the output rate. A voice
// is driven only while the mixer's lock is held; its flags can be read at any time.
class Voice
{
public:
    Voice(std::unique_ptr<SoundSource> source, int outputRate);

    // Adds up to `frames` stereo frames of the sound to `out`; stops at the end.
    void mixInto(float *out, int frames, float gain = 1.0f);
    // Consumes `frames` without producing them (an output that is not heard).
    void advance(qint64 frames);

    void playFromStart();
    void stop() { m_playing = false; }
    bool isPlaying() const { return m_playing; }

    // Length and position in output frames.
    qint64 lengthFrames() const { return m_lengthFrames; }
    qint64 positionFrames() const { return m_outputPosition; }
    const SoundSource &source() const { return *m_source; }

private:
    void fetch(float frame[2]);
    void resetConversion();

    std::unique_ptr<SoundSource> m_source;
    std::atomic<bool> m_playing{false};
    double m_step;                // source frames per output frame
    qint64 m_lengthFrames;
    std::atomic<qint64> m_outputPosition{0};

    // Rate conversion: four source frames around the output instant, cubic in between.
    float m_history[4][2] = {};
    double m_phase = 0;
    qint64 m_sourceConsumed = 0;  // source frames taken into the history
    bool m_sourceEnded = false;
    std::vector<float> m_block;   // frames read from the source, not yet used
    size_t m_blockFrames = 0;
    size_t m_blockAt = 0;
};
