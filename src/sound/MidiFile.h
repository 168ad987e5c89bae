#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

// One channel message of a standard MIDI file, on the merged timeline of all tracks.
struct MidiEvent
{
    double seconds = 0; // from the start of the sequence
    std::uint8_t status = 0; // 0x80..0xEF: message kind and channel
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
};

struct MidiSequence
{
    std::vector<MidiEvent> events; // in time order
    double lengthSeconds = 0;      // up to the end of the longest track
};

// Reads a standard MIDI file (formats 0, 1 and 2; all tracks play together). Meta
// events other than tempo and system-exclusive messages are skipped. A file that is
// cut short, lacks its header or breaks the event grammar gives nothing.
std::optional<MidiSequence> parseMidiFile(const QByteArray &bytes);
