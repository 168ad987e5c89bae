#pragma once

#include <QtGlobal>

#include <vector>

// Small operations on the mono 16-bit PCM that the voices make.
namespace SpeechPcm {

// `pcm` from a little before its first sample louder than `threshold` to a little after
// its last (`margin` samples each side, within the PCM); nothing when no sample is.
std::vector<qint16> trimmed(const std::vector<qint16> &pcm, int threshold, size_t margin);

// Every sample times `percent` / 100, held within 16 bits.
void scale(std::vector<qint16> &pcm, int percent);

// `pcm` at `to` samples a second instead of `from` (linear in between); unchanged when the
// rates are equal or either is not positive.
std::vector<qint16> resampled(const std::vector<qint16> &pcm, int from, int to);

} // namespace SpeechPcm
