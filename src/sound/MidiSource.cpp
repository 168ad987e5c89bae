/*
 * Plays a parsed MIDI sequence through a pooled FluidSynth synth as interleaved stereo floats.
 * Opening parses the bytes, borrows a synth and turns event times into frame numbers; reading then
 * alternates between sending the events that are due and rendering up to the next one. The play
 * position and the index of the next event move forward together until a rewind takes both back to
 * zero. Destroying the source returns its synth to the pool.
 */
#include "sound/MidiSource.h"

#include <fluidsynth.h>

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

constexpr int kSynthRate = 44100;

// Loading the soundfont takes tens of milliseconds, so synths are kept and handed
// out again: at most one per channel is ever in use at a time.
class SynthPool
{
public:
    ~SynthPool()
    {
        for (fluid_synth_t *s : m_free)
            delete_fluid_synth(s);
        if (m_settings)
            delete_fluid_settings(m_settings);
    }

    // Free synths are tried before the failure flag, so ones already loaded stay usable after a
    // later load fails.
    fluid_synth_t *take()
    {
        std::lock_guard lock(m_mutex);
        if (!m_free.empty()) {
            fluid_synth_t *s = m_free.back();
            m_free.pop_back();
            return s;
        }
        if (m_failed)
            return nullptr;
        if (!m_settings) {
            quietLogs();
            m_settings = new_fluid_settings();
            fluid_settings_setnum(m_settings, "synth.sample-rate", kSynthRate);
            fluid_settings_setnum(m_settings, "synth.gain", 1.0);
            // Turns off the synth's own locking, so whoever holds a synth must not call into it
            // from two threads at once.
            fluid_settings_setint(m_settings, "synth.threadsafe-api", 0);
        }
        fluid_synth_t *s = new_fluid_synth(m_settings);
        if (!s || fluid_synth_sfload(s, MidiSource::soundFontPath(), 1) == FLUID_FAILED) {
            if (s)
                delete_fluid_synth(s);
            m_failed = true; // no soundfont: MIDI stays silent for the whole run
            return nullptr;
        }
        return s;
    }

    void give(fluid_synth_t *s)
    {
        // The reset needs no lock, as this synth isn't in the free list yet; it keeps the programs
        // and held notes of one file out of the next.
        fluid_synth_system_reset(s);
        std::lock_guard lock(m_mutex);
        m_free.push_back(s);
    }

private:
    static void quietLogs()
    {
        // A broken file is a refused open without a word; FluidSynth would print.
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
    }

    std::mutex m_mutex;
    fluid_settings_t *m_settings = nullptr;
    std::vector<fluid_synth_t *> m_free;
    bool m_failed = false;
};

SynthPool &pool()
{
    static SynthPool p;
    return p;
}

// Splits the status byte: 0x93 gives kind 0x90 and channel 3.
void send(fluid_synth_t *s, const MidiEvent &e)
{
    const int channel = e.status & 0x0F;
    switch (e.status & 0xF0) {
    case 0x80: fluid_synth_noteoff(s, channel, e.data1); break;
    // A note-on with velocity 0 means note-off in MIDI.
    case 0x90:
        if (e.data2 == 0)
            fluid_synth_noteoff(s, channel, e.data1);
        else
            fluid_synth_noteon(s, channel, e.data1, e.data2);
        break;
    case 0xA0: fluid_synth_key_pressure(s, channel, e.data1, e.data2); break;
    case 0xB0: fluid_synth_cc(s, channel, e.data1, e.data2); break;
    case 0xC0: fluid_synth_program_change(s, channel, e.data1); break;
    case 0xD0: fluid_synth_channel_pressure(s, channel, e.data1); break;
    // Two 7-bit halves, the low one first: 0 and 64 give 8192, the centre.
    case 0xE0: fluid_synth_pitch_bend(s, channel, e.data1 | (e.data2 << 7)); break;
    default: break;
    }
}

} // namespace

const char *MidiSource::soundFontPath()
{
    return "/usr/share/sounds/sf2/default-GM.sf2";
}

// Frame numbers parallel the events by index: an event at 0.5 s lands on frame 22050.
MidiSource::MidiSource(MidiSequence sequence, fluid_synth_t *synth)
    : m_sequence(std::move(sequence)),
      m_synth(synth)
{
    m_eventFrames.reserve(m_sequence.events.size());
    for (const MidiEvent &e : m_sequence.events)
        m_eventFrames.push_back(qint64(std::llround(e.seconds * kSynthRate)));
    m_frames = qint64(std::llround(m_sequence.lengthSeconds * kSynthRate));
}

MidiSource::~MidiSource()
{
    pool().give(m_synth);
}

std::unique_ptr<MidiSource> MidiSource::open(const QByteArray &bytes)
{
    // Parsing comes first, so a refused file never takes a synth out of the pool.
    std::optional<MidiSequence> sequence = parseMidiFile(bytes);
    if (!sequence || sequence->lengthSeconds <= 0)
        return nullptr;
    fluid_synth_t *synth = pool().take();
    if (!synth)
        return nullptr;
    return std::unique_ptr<MidiSource>(new MidiSource(std::move(*sequence), synth));
}

int MidiSource::sampleRate() const
{
    return kSynthRate;
}

void MidiSource::dispatchUntil(qint64 frame)
{
    while (m_nextEvent < m_eventFrames.size() && m_eventFrames[m_nextEvent] <= frame)
        send(m_synth, m_sequence.events[m_nextEvent++]);
}

qint64 MidiSource::read(float *out, qint64 count)
{
    count = std::min(count, m_frames - m_position);
    qint64 done = 0;
    while (done < count) {
        dispatchUntil(m_position);
        // Render up to the next event so every message lands on its own frame.
        qint64 block = count - done;
        // Everything at or before the position has just been sent, so the distance is at least one
        // frame. With 512 frames wanted at position 1000 and the next event at 1300, the blocks
        // are 300 and 212.
        if (m_nextEvent < m_eventFrames.size())
            block = std::min(block, m_eventFrames[m_nextEvent] - m_position);
        block = std::clamp<qint64>(block, 1, 4096);
        float *at = out + done * 2;
        // Left and right share one buffer, at offsets 0 and 1 with a step of 2, which interleaves
        // them.
        fluid_synth_write_float(m_synth, int(block), at, 0, 2, at, 1, 2);
        done += block;
        m_position += block;
    }
    return done;
}

void MidiSource::rewind()
{
    fluid_synth_system_reset(m_synth);
    m_position = 0;
    m_nextEvent = 0;
}

void MidiSource::skip(qint64 count)
{
    // Controllers and programs still have to reach the synth; the notes in between
    // are not heard, so everything sounding is silenced at the new place.
    m_position = std::min(m_frames, m_position + std::max<qint64>(count, 0));
    dispatchUntil(m_position);
    fluid_synth_all_sounds_off(m_synth, -1);
}
