#pragma once

#include "sound/PriorityMutex.h"
#include "sound/Voice.h"

#include <functional>
#include <memory>
#include <vector>

// Sums the playing voices into one stereo float stream at the output rate. The output
// pulls with mix() (from its own thread); the program adds and removes voices.
class Mixer
{
public:
    explicit Mixer(int outputRate) : m_rate(outputRate) {}

    int outputRate() const { return m_rate; }

    // Writes `frames` stereo frames (2 * frames floats), silence where nothing plays.
    void mix(float *out, int frames);
    // Lets `frames` of output pass unheard: every playing voice moves on as if mixed.
    void advance(qint64 frames);

    void add(std::shared_ptr<Voice> voice);
    void remove(const std::shared_ptr<Voice> &voice);
    bool anyPlaying() const;

    // Receives every block mixed, on the output's thread (a live recording hears the
    // program through it); none by default.
    using Tap = std::function<void(const float *stereo, int frames)>;
    void setTap(Tap tap);

    // Held while voices are mixed; take it to change a voice that is in the mixer.
    PriorityMutex &lock() const { return m_mutex; }

private:
    const int m_rate;
    mutable PriorityMutex m_mutex;
    std::vector<std::shared_ptr<Voice>> m_voices;
    Tap m_tap;
};

// Float samples to 16-bit, clipped at full scale.
qint16 toInt16(float sample);
