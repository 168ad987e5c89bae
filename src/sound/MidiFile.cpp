/*
 * Turns the bytes of a standard MIDI file into one time-ordered list of channel messages, each
 * stamped in seconds. A bounds-checked cursor walks the chunks, and each track appends its
 * messages and tempo changes to two lists shared by all tracks, still counted in ticks. Once every
 * track is read, both lists are sorted and the ticks are converted by walking the tempo changes
 * alongside the messages. A malformed or oversized file gives no sequence at all, not a partial
 * one.
 */
#include "sound/MidiFile.h"

#include <algorithm>

namespace {

// Bounds that no sound effect comes near; they keep a hostile file from eating memory.
constexpr size_t kMaxEvents = 4'000'000;
constexpr int kMaxTracks = 1024;
// A day of music: beyond it frame counts would lose precision, and no file means it.
constexpr double kMaxSeconds = 24 * 3600.0;

class Reader
{
public:
    Reader(const std::uint8_t *begin, const std::uint8_t *end) : m_p(begin), m_end(end) {}

    bool atEnd() const { return m_p >= m_end; }
    size_t left() const { return size_t(m_end - m_p); }

    bool byte(std::uint8_t &b)
    {
        if (m_p >= m_end)
            return false;
        b = *m_p++;
        return true;
    }
    bool peek(std::uint8_t &b) const
    {
        if (m_p >= m_end)
            return false;
        b = *m_p;
        return true;
    }
    // Most significant byte first: 01 E0 gives 480. When too few bytes are left, neither the
    // position nor `value` changes.
    bool bigEndian(int bytes, std::uint32_t &value)
    {
        if (left() < size_t(bytes))
            return false;
        value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | *m_p++;
        return true;
    }
    // A variable-length quantity: at most four bytes of seven bits each.
    bool varLength(std::uint32_t &value)
    {
        // For example 81 48 gives (1 << 7) + 72 = 200. A fourth byte that still has its top bit
        // set makes the read fail.
        value = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b;
            if (!byte(b))
                return false;
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
    bool skip(std::uint32_t count)
    {
        if (left() < count)
            return false;
        m_p += count;
        return true;
    }
    // The array of 5 includes the terminating zero; only four characters are compared. A mismatch
    // consumes nothing, so the caller can still step over the unknown tag.
    bool tag(const char (&name)[5])
    {
        if (left() < 4 || !std::equal(name, name + 4, m_p))
            return false;
        m_p += 4;
        return true;
    }
    const std::uint8_t *here() const { return m_p; }

private:
    const std::uint8_t *m_p;
    const std::uint8_t *m_end;
};

struct TickEvent
{
    std::uint64_t tick;
    std::uint32_t order; // keeps file order between events at the same tick
    MidiEvent event;
};

struct TempoChange
{
    std::uint64_t tick;
    std::uint32_t order;
    std::uint32_t microsPerQuarter;
};

// Data bytes that follow each channel message kind (0x8n .. 0xEn).
constexpr int kDataBytes[8] = {2, 2, 2, 2, 1, 1, 2, 0};

// The track's reader is a copy, so the caller's position stays at the start of the chunk. `order`
// runs on from track to track, which keeps it unique across the whole file.
bool readTrack(Reader track, std::vector<TickEvent> &events, std::vector<TempoChange> &tempi,
               std::uint64_t &endTick, std::uint32_t &order)
{
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (!track.atEnd()) {
        std::uint32_t delta;
        if (!track.varLength(delta))
            return false;
        tick += delta;
        std::uint8_t status;
        if (!track.peek(status))
            return false;
        // A status byte is consumed here; a data byte is only peeked at, so that it is still there
        // to be read as data1 below.
        if (status & 0x80)
            track.byte(status);
        else if (running)
            status = running; // running status: the byte just peeked is data
        else
            return false;

        if (status == 0xFF) {
            std::uint8_t type;
            std::uint32_t length;
            // Checking the whole length here is what lets the reads below go without checking
            // their results.
            if (!track.byte(type) || !track.varLength(length) || track.left() < length)
                return false;
            if (type == 0x51 && length == 3) {
                std::uint32_t tempo = 0;
                track.bigEndian(3, tempo);
                if (tempo > 0)
                    tempi.push_back({tick, order++, tempo});
            } else {
                track.skip(length);
            }
            // The delta before this event is already in `tick`, so silence after the last note
            // counts towards the length.
            if (type == 0x2F)
                break; // end of track
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            std::uint32_t length;
            if (!track.varLength(length) || !track.skip(length))
                return false;
            // The next channel message must bring its own status byte.
            running = 0;
            continue;
        }
        if (status >= 0xF0)
            return false; // system common and real-time messages do not belong in a file

        running = status;
        MidiEvent e;
        e.status = status;
        // 0x90 gives index 1 and two data bytes, 0xC0 index 4 and one. Index 7 is not reached, as
        // 0xF0 and above were handled earlier.
        const int dataBytes = kDataBytes[(status >> 4) & 0x07];
        std::uint8_t d = 0;
        if (dataBytes >= 1) {
            if (!track.byte(d))
                return false;
            e.data1 = d & 0x7F;
        }
        if (dataBytes >= 2) {
            if (!track.byte(d))
                return false;
            e.data2 = d & 0x7F;
        }
        if (events.size() >= kMaxEvents)
            return false;
        events.push_back({tick, order++, e});
    }
    endTick = std::max(endTick, tick);
    return true;
}

} // namespace

std::optional<MidiSequence> parseMidiFile(const QByteArray &bytes)
{
    const auto *begin = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    Reader file(begin, begin + bytes.size());

    std::uint32_t headerLength, format, trackCount, division;
    // The length is tested before 6 is subtracted, since the unsigned difference would wrap; a
    // longer header has its extra bytes skipped.
    if (!file.tag("MThd") || !file.bigEndian(4, headerLength) || headerLength < 6
        || !file.bigEndian(2, format) || !file.bigEndian(2, trackCount)
        || !file.bigEndian(2, division) || !file.skip(headerLength - 6))
        return std::nullopt;
    if (format > 2 || trackCount == 0 || trackCount > kMaxTracks || division == 0)
        return std::nullopt;

    std::vector<TickEvent> events;
    std::vector<TempoChange> tempi;
    std::uint64_t endTick = 0;
    std::uint32_t order = 0;
    std::uint32_t tracksRead = 0;
    while (tracksRead < trackCount && !file.atEnd()) {
        std::uint32_t length;
        // Either way four bytes are consumed, leaving the reader at the chunk's length.
        const bool isTrack = file.tag("MTrk");
        if (!isTrack && !file.skip(4))
            return std::nullopt;
        if (!file.bigEndian(4, length) || file.left() < length)
            return std::nullopt;
        if (isTrack) {
            if (!readTrack(Reader(file.here(), file.here() + length), events, tempi, endTick, order))
                return std::nullopt;
            ++tracksRead;
        }
        file.skip(length); // chunks of unknown kind are passed over
    }
    if (tracksRead < trackCount)
        return std::nullopt;

    // At equal ticks, events of an earlier track come first, then file order within the track.
    auto byTime = [](const auto &a, const auto &b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    };
    std::stable_sort(events.begin(), events.end(), byTime);
    std::stable_sort(tempi.begin(), tempi.end(), byTime);

    // Ticks to seconds: SMPTE divisions count frames of a fixed rate; metrical ones
    // follow the tempo map (120 beats a minute until the first tempo event).
    const bool smpte = division & 0x8000;
    // The high byte is a negative frame rate, the low byte the ticks per frame: 0xE728 gives 25 *
    // 40 = 1000 ticks a second.
    const double smpteTicksPerSecond =
        smpte ? double(-std::int8_t(division >> 8)) * double(division & 0xFF) : 0;
    // A low byte of zero ends here, before the division below.
    if (smpte && smpteTicksPerSecond <= 0)
        return std::nullopt;
    double secondsPerTick = smpte ? 1.0 / smpteTicksPerSecond : 0.5 / division;
    std::uint64_t mapTick = 0;
    double mapSeconds = 0;
    size_t nextTempo = 0;
    // Keeps its place in the tempo map between calls, so ticks must never decrease; an earlier
    // tick would wrap in the unsigned subtraction. With division 480 and a tempo of 1000000 at
    // tick 960, tick 1440 falls at 1.0 + 1.0 = 2.0 seconds.
    auto secondsAt = [&](std::uint64_t tick) {
        while (!smpte && nextTempo < tempi.size() && tempi[nextTempo].tick <= tick) {
            mapSeconds += double(tempi[nextTempo].tick - mapTick) * secondsPerTick;
            mapTick = tempi[nextTempo].tick;
            secondsPerTick = tempi[nextTempo].microsPerQuarter * 1e-6 / division;
            ++nextTempo;
        }
        return mapSeconds + double(tick - mapTick) * secondsPerTick;
    };

    MidiSequence sequence;
    sequence.events.reserve(events.size());
    for (const TickEvent &te : events) {
        MidiEvent e = te.event;
        e.seconds = secondsAt(te.tick);
        sequence.events.push_back(e);
    }
    // Comes after the loop because endTick is at least as late as every event.
    sequence.lengthSeconds = secondsAt(endTick);
    if (!(sequence.lengthSeconds <= kMaxSeconds))
        return std::nullopt;
    return sequence;
}
