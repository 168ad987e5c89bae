/*
 * Trims, scales and resamples PCM held in memory. The three functions are independent and share no
 * state; scale() works in place, the other two return a new vector.
 */
#include "announce/SpeechPcm.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace SpeechPcm {

std::vector<qint16> trimmed(const std::vector<qint16> &pcm, int threshold, size_t margin)
{
    const auto loud = [threshold](qint16 s) { return std::abs(int(s)) > threshold; };
    const auto first = std::find_if(pcm.begin(), pcm.end(), loud);
    if (first == pcm.end())
        return {};
    // base() of the reverse iterator points one past the last loud sample, so `last` is an
    // exclusive end. With 10 samples, loud at 3 and 6, and a margin of 2, the result is samples 1
    // to 8.
    const auto last = std::find_if(pcm.rbegin(), pcm.rend(), loud).base();
    const size_t from = size_t(first - pcm.begin()) - std::min(margin, size_t(first - pcm.begin()));
    const size_t to = std::min(pcm.size(), size_t(last - pcm.begin()) + margin);
    return std::vector<qint16>(pcm.begin() + qsizetype(from), pcm.begin() + qsizetype(to));
}

void scale(std::vector<qint16> &pcm, int percent)
{
    if (percent == 100)
        return;
    for (qint16 &s : pcm)
        s = qint16(std::clamp(int(s) * percent / 100, -32768, 32767));
}

std::vector<qint16> resampled(const std::vector<qint16> &pcm, int from, int to)
{
    if (from == to || from <= 0 || to <= 0 || pcm.empty())
        return pcm;
    // Rounded up, so the tail is kept: 3 samples from rate 2 to rate 3 give (9 + 1) / 2 = 5.
    const size_t count = size_t((qint64(pcm.size()) * to + from - 1) / from);
    std::vector<qint16> out(count);
    for (size_t i = 0; i < count; ++i) {
        const double at = double(i) * from / to;
        const size_t k = std::min(size_t(at), pcm.size() - 1);
        const size_t next = std::min(k + 1, pcm.size() - 1);
        const double part = at - double(k);
        out[i] = qint16(std::lround(pcm[k] * (1.0 - part) + pcm[next] * part));
    }
    return out;
}

} // namespace SpeechPcm
