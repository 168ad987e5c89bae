#pragma once

#include "sound/MidiFile.h"
#include "sound/SoundSource.h"

#include <memory>

struct MidiSynthTable;

// A MIDI sequence rendered by FluidSynth with the General MIDI soundfont, block by
// block as it is read, so a long file costs nothing up front. FluidSynth is in the MIDI
// module (MidiSynth.h), loaded at the first MIDI file opened.
class MidiSource final : public SoundSource
{
public:
    // nullptr when the bytes are not a MIDI file, or when the MIDI module or the soundfont
    // cannot be loaded.
    static std::unique_ptr<MidiSource> open(const QByteArray &bytes);
    ~MidiSource() override;

    int sampleRate() const override;
    int channels() const override { return 2; }
    qint64 frames() const override { return m_frames; }
    qint64 read(float *out, qint64 count) override;
    void rewind() override;
    void skip(qint64 count) override;

    // Where the soundfont is looked for.
    static const char *soundFontPath();

private:
    MidiSource(MidiSequence sequence, const MidiSynthTable &synths, void *synth);
    void dispatchUntil(qint64 frame);

    MidiSequence m_sequence;
    std::vector<qint64> m_eventFrames;
    const MidiSynthTable &m_synths;
    void *m_synth;
    qint64 m_frames = 0;
    qint64 m_position = 0;
    size_t m_nextEvent = 0;
};
