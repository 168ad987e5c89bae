#include "sound/MidiSource.h"

#include "sound/MidiSynth.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The MIDI module, loaded at the first MIDI sound; nullptr where it is missing (MIDI then
// plays nothing, as without a soundfont).
const MidiSynthTable *synths()
{
    return SoundModule::midiSynths();
}

} // namespace

const char *MidiSource::soundFontPath()
{
    return "/usr/share/sounds/sf2/default-GM.sf2";
}

MidiSource::MidiSource(MidiSequence sequence, const MidiSynthTable &synths, void *synth)
    : m_sequence(std::move(sequence)),
      m_synths(synths),
      m_synth(synth)
{
    m_eventFrames.reserve(m_sequence.events.size());
    for (const MidiEvent &e : m_sequence.events)
        m_eventFrames.push_back(qint64(std::llround(e.seconds * m_synths.sampleRate)));
    m_frames = qint64(std::llround(m_sequence.lengthSeconds * m_synths.sampleRate));
}

MidiSource::~MidiSource()
{
    m_synths.give(m_synth);
}

std::unique_ptr<MidiSource> MidiSource::open(const QByteArray &bytes)
{
    std::optional<MidiSequence> sequence = parseMidiFile(bytes);
    if (!sequence || sequence->lengthSeconds <= 0)
        return nullptr;
    const MidiSynthTable *table = synths();
    void *synth = table ? table->take(soundFontPath()) : nullptr;
    if (!synth)
        return nullptr;
    return std::unique_ptr<MidiSource>(new MidiSource(std::move(*sequence), *table, synth));
}

int MidiSource::sampleRate() const
{
    return m_synths.sampleRate;
}

void MidiSource::dispatchUntil(qint64 frame)
{
    while (m_nextEvent < m_eventFrames.size() && m_eventFrames[m_nextEvent] <= frame) {
        const MidiEvent &e = m_sequence.events[m_nextEvent++];
        m_synths.send(m_synth, e.status, e.data1, e.data2);
    }
}

qint64 MidiSource::read(float *out, qint64 count)
{
    count = std::min(count, m_frames - m_position);
    qint64 done = 0;
    while (done < count) {
        dispatchUntil(m_position);
        // Render up to the next event so every message lands on its own frame.
        qint64 block = count - done;
        if (m_nextEvent < m_eventFrames.size())
            block = std::min(block, m_eventFrames[m_nextEvent] - m_position);
        block = std::clamp<qint64>(block, 1, 4096);
        float *at = out + done * 2;
        m_synths.render(m_synth, at, int(block));
        done += block;
        m_position += block;
    }
    return done;
}

void MidiSource::rewind()
{
    m_synths.reset(m_synth);
    m_position = 0;
    m_nextEvent = 0;
}

void MidiSource::skip(qint64 count)
{
    // Controllers and programs still have to reach the synth; the notes in between
    // are not heard, so everything sounding is silenced at the new place.
    m_position = std::min(m_frames, m_position + std::max<qint64>(count, 0));
    dispatchUntil(m_position);
    m_synths.silence(m_synth);
}
