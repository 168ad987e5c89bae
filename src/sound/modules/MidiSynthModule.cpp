// The MIDI module: FluidSynth's synths for MidiSource (see MidiSynth.h). Built on its own
// and loaded at the first MIDI sound; only its table is exported.
#include "sound/MidiSynth.h"

#include <fluidsynth.h>

#include <mutex>
#include <vector>

namespace {

constexpr int kSynthRate = 44100;

// Keeps finished synths with their soundfont loaded, so a later sound skips that load. A synth
// belongs to its caller alone between take() and give().
class SynthPool
{
public:
    ~SynthPool()
    {
        // Synths go before the settings they were created from.
        for (fluid_synth_t *s : m_free)
            delete_fluid_synth(s);
        if (m_settings)
            delete_fluid_settings(m_settings);
    }

    // Reuses a free synth first, even after a failed load; `soundFont` is read only when a new one
    // must be made. The lock is held through the load, so other callers wait for it.
    fluid_synth_t *take(const char *soundFont)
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
            // Turns off FluidSynth's own locking: a synth must be used by one thread at a time.
            fluid_settings_setint(m_settings, "synth.threadsafe-api", 0);
        }
        fluid_synth_t *s = new_fluid_synth(m_settings);
        if (!s || fluid_synth_sfload(s, soundFont, 1) == FLUID_FAILED) {
            if (s)
                delete_fluid_synth(s);
            m_failed = true; // no soundfont: MIDI stays silent for the whole run
            return nullptr;
        }
        return s;
    }

    void give(fluid_synth_t *s)
    {
        // Ends leftover notes and controller changes before the next taker gets the synth; no lock
        // is needed while the caller still holds it alone.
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

fluid_synth_t *synthOf(void *synth)
{
    return static_cast<fluid_synth_t *>(synth);
}

// The status byte holds the message kind in its high half and the channel in its low half: 0x93 is
// a note-on for channel 3. Other kinds, such as 0xF0, are ignored.
void send(void *synth, int status, int data1, int data2)
{
    fluid_synth_t *s = synthOf(synth);
    const int channel = status & 0x0F;
    switch (status & 0xF0) {
    case 0x80: fluid_synth_noteoff(s, channel, data1); break;
    case 0x90:
        // In MIDI a note-on with velocity 0 means note-off.
        if (data2 == 0)
            fluid_synth_noteoff(s, channel, data1);
        else
            fluid_synth_noteon(s, channel, data1, data2);
        break;
    case 0xA0: fluid_synth_key_pressure(s, channel, data1, data2); break;
    case 0xB0: fluid_synth_cc(s, channel, data1, data2); break;
    case 0xC0: fluid_synth_program_change(s, channel, data1); break;
    case 0xD0: fluid_synth_channel_pressure(s, channel, data1); break;
    // Two 7-bit halves, low one first: data1 = 0 and data2 = 64 give 8192, the centre (no bend).
    case 0xE0: fluid_synth_pitch_bend(s, channel, data1 | (data2 << 7)); break;
    default: break;
    }
}

const MidiSynthTable kTable{
    MidiSynthTable::kVersion,
    kSynthRate,
    [](const char *soundFont) -> void * { return pool().take(soundFont); },
    [](void *synth) { pool().give(synthOf(synth)); },
    &send,
    [](void *synth, float *stereo, int frames) {
        // Left and right share one buffer at offsets 0 and 1 with a stride of 2, which interleaves
        // them: frame 3 lands in stereo[6] and stereo[7].
        fluid_synth_write_float(synthOf(synth), frames, stereo, 0, 2, stereo, 1, 2);
    },
    [](void *synth) { fluid_synth_system_reset(synthOf(synth)); },
    [](void *synth) { fluid_synth_all_sounds_off(synthOf(synth), -1); },
};

} // namespace

extern "C" __attribute__((visibility("default"))) const MidiSynthTable *fb207MidiSynth()
{
    return &kTable;
}
