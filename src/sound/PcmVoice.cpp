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
    // Speech may be synthesised on a worker; the output is started here, on the thread
    // that first asks for the voice (normally the program's own, when speech is set up).
    static SpeechVoice *voice = [] {
        AudioEngine::instance().start();
        return new SpeechVoice;
    }();
    return *voice;
}
