#include "sound/PcmVoice.h"

#include "sound/AudioEngine.h"

namespace {

// The speech voice of the engine's mixer; it plays beside the channels' sounds.
class SpeechVoice final : public PcmVoice
{
public:
    void play(std::vector<qint16> samples, int sampleRate) override
    {
        AudioEngine::instance().playPcm(std::move(samples), sampleRate);
    }
    void stop() override { AudioEngine::instance().stopPcm(); }
    bool isPlaying() const override { return AudioEngine::instance().pcmPlaying(); }
};

} // namespace

PcmVoice &speechVoice()
{
    static SpeechVoice voice;
    return voice;
}
