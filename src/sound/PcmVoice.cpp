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
    // Speech may be synthesised on a worker; the output is started from the thread that
    // first asks for the voice (normally the program's own, when speech is set up), as soon
    // as its event loop runs.
    static SpeechVoice *voice = [] {
        AudioEngine::instance().startSoon();
        return new SpeechVoice;
    }();
    return *voice;
}
