#include "sound/PcmVoice.h"

namespace {

// Silent stand-in until the audio engine lands.
class NullVoice final : public PcmVoice
{
public:
    void play(std::vector<qint16>, int) override {}
    void stop() override {}
    bool isPlaying() const override { return false; }
};

} // namespace

PcmVoice &speechVoice()
{
    static NullVoice voice;
    return voice;
}
