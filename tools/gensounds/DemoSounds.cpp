/*
 * Builds short sounds as arrays of samples, and one tune as the bytes of a MIDI file, then writes
 * them to disk. The chimes are lists of notes passed to bells(), which mixes decaying sine
 * partials into one buffer. writeDemoFiles() joins the two halves: it makes each sound at the
 * common rate and passes it to writeSound() or writeBytes(). The rate given to a generator must
 * also be given to writeSound(), or the pitch and length change on playback.
 */
#include "DemoSounds.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace DemoSounds {

namespace {

constexpr int kRate = 44100;

// Partials of a small bell relative to its note, with their level and decay rate (1/s).
struct Partial
{
    double ratio;
    double level;
    double decay;
};
// The levels add up to 1.8, the divisor in bells(); change both together.
constexpr Partial kBellPartials[] = {
    {1.0, 1.0, 3.0},
    {2.0, 0.45, 5.0},
    {2.76, 0.25, 8.0},
    {5.4, 0.1, 14.0},
};

// Writes a MIDI variable-length number: seven bits a byte, highest group first, with the top bit
// set on all but the last. 480 splits into 3 and 96 and becomes 83 60 in hex. Four bytes hold 28
// bits, so value must stay below 2^28.
void appendVlq(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    std::uint8_t bytes[4];
    int n = 0;
    do {
        bytes[n++] = value & 0x7F;
        value >>= 7;
    } while (value && n < 4);
    // The groups were collected lowest first, so they are written out backwards. n has already
    // been lowered when the body runs, so it is 0 for the last byte, which gets no top bit.
    while (n-- > 0)
        out.push_back(bytes[n] | (n > 0 ? 0x80 : 0));
}

// Writes the lowest bytes of value, most significant first: 480 in two bytes gives 01 E0.
void appendBigEndian(std::vector<std::uint8_t> &out, std::uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

} // namespace

std::vector<float> bells(const std::vector<Bell> &notes, int rate)
{
    // The buffer reaches to the end of the bell that stops last, whatever their order. With no
    // bells it stays empty.
    double end = 0;
    for (const Bell &b : notes)
        end = std::max(end, b.startSeconds + b.lengthSeconds);
    std::vector<float> out(size_t(std::ceil(end * rate)), 0.0f);
    for (const Bell &b : notes) {
        const size_t first = size_t(b.startSeconds * rate);
        const size_t count = size_t(b.lengthSeconds * rate);
        for (size_t i = 0; i < count && first + i < out.size(); ++i) {
            const double t = double(i) / rate;
            // 2 ms attack and 20 ms release keep the edges free of clicks.
            const double edge = std::min({1.0, t / 0.002, (b.lengthSeconds - t) / 0.02});
            double v = 0;
            for (const Partial &p : kBellPartials)
                v += p.level * std::exp(-p.decay * t)
                     * std::sin(2 * std::numbers::pi * b.frequency * p.ratio * t);
            // Added, not assigned, so bells that overlap sound together, as the two of
            // routeSetChime() do from 0.40 to 0.45 s. Dividing by 1.8 keeps a single bell within
            // its level even if all partials peak at once.
            out[first + i] += float(b.level * edge * v / 1.8);
        }
    }
    return out;
}

std::vector<float> keyClick(int rate)
{
    std::vector<float> out(size_t(0.03 * rate));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        // By the end of the 30 ms the decay has reached exp(-5.4), under half a percent, so the
        // click needs no release.
        out[i] = float(0.6 * std::exp(-t * 180) * std::sin(2 * std::numbers::pi * 2200 * t));
    }
    return out;
}

std::vector<float> routeSetChime(int rate)
{
    return bells({{1318.5, 0.0, 0.45, 0.8}, {1046.5, 0.4, 0.6, 0.8}}, rate); // E6, C6
}

std::vector<float> stepChime(int rate)
{
    return bells({{880.0, 0.0, 0.5, 0.8}}, rate); // A5
}

std::vector<float> preAnnounceChime(int rate)
{
    return bells({{523.3, 0.0, 0.4, 0.7}, {659.3, 0.3, 0.4, 0.7}, {784.0, 0.6, 0.8, 0.7}},
                 rate); // C5 E5 G5
}

std::vector<float> tone(double frequency, double seconds, double level, int rate)
{
    std::vector<float> out(size_t(std::lround(seconds * rate)));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = float(level * std::sin(2 * std::numbers::pi * frequency * double(i) / rate));
    return out;
}

std::vector<std::uint8_t> stepMelodyMidi()
{
    constexpr std::uint32_t kTicksPerQuarter = 480;
    std::vector<std::uint8_t> track;
    // Appends one event after its delay in ticks, counted from the event before it, not from the
    // start.
    auto event = [&](std::uint32_t delta, std::initializer_list<std::uint8_t> bytes) {
        appendVlq(track, delta);
        track.insert(track.end(), bytes);
    };
    // Tempo: 120 beats a minute (500 000 microseconds a quarter note).
    event(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    event(0, {0xC0, 9}); // glockenspiel
    const std::uint8_t notes[] = {79, 76, 72, 76, 79}; // G5 E5 C5 E5 G5, eighth notes
    for (std::uint8_t n : notes) {
        event(0, {0x90, n, 120});
        // Half of 480 ticks is an eighth note, 0.25 s at this tempo. The next note starts with
        // delay 0, right at this note's end.
        event(kTicksPerQuarter / 2, {0x80, n, 64});
    }
    // Room for the last note to ring before the sequence ends.
    event(kTicksPerQuarter, {0xFF, 0x2F, 0x00});

    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd'};
    // The header's length counts the three 2-byte fields that follow.
    appendBigEndian(file, 6, 4);
    appendBigEndian(file, 0, 2); // format 0
    appendBigEndian(file, 1, 2); // one track
    appendBigEndian(file, kTicksPerQuarter, 2);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    // The track's length stands before its data, so the track is built in full first.
    appendBigEndian(file, std::uint32_t(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

bool writeSound(const std::string &path, const std::vector<float> &samples, int rate,
                Encoding encoding)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = encoding == Encoding::Mp3 ? (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III)
                                            : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE *file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    const sf_count_t written = sf_writef_float(file, samples.data(), sf_count_t(samples.size()));
    // sf_close() comes first so that the file is closed even after a short write, and its own
    // failure counts too. With one channel, frames and samples are the same number.
    return sf_close(file) == 0 && written == sf_count_t(samples.size());
}

bool writeBytes(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing first releases the file even when the write fell short. It can also report an error
    // that appears only when buffered data is flushed.
    return std::fclose(f) == 0 && ok;
}

// These names repeat those in writeDemoFiles(); nothing ties the two lists together, so change
// both.
const std::vector<DemoFile> kDemoFiles = {
    {"key_click.wav", "console key"},
    {"route_set.wav", "route set"},
    {"step.wav", "fare step"},
    {"pre_announce.mp3", "before an announcement"},
    {"step_melody.mid", "fare step, as MIDI"},
};

bool writeDemoFiles(const std::string &folder)
{
    const std::string at = folder + "/";
    // The chain stops at the first file that fails; those written before it stay in the folder.
    return writeSound(at + "key_click.wav", keyClick(kRate), kRate, Encoding::Wave16)
           && writeSound(at + "route_set.wav", routeSetChime(kRate), kRate, Encoding::Wave16)
           && writeSound(at + "step.wav", stepChime(kRate), kRate, Encoding::Wave16)
           && writeSound(at + "pre_announce.mp3", preAnnounceChime(kRate), kRate, Encoding::Mp3)
           && writeBytes(at + "step_melody.mid", stepMelodyMidi());
}

} // namespace DemoSounds
