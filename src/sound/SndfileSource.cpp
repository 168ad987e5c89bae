#include "sound/SndfileSource.h"

#include <sndfile.h>

#include <vector>

namespace {

// Sounds outside these bounds are not something a bus console plays; refusing them
// keeps the mixer's buffers small and its rate conversion sane.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
constexpr int kMaxChannels = 32;

QIODevice *deviceOf(void *user) { return static_cast<QIODevice *>(user); }

sf_count_t ioLength(void *user) { return deviceOf(user)->size(); }

// SEEK_SET falls to the default with base 0. With SEEK_END and offset -128 on a device of 1000
// bytes the target is 872.
sf_count_t ioSeek(sf_count_t offset, int whence, void *user)
{
    QIODevice *d = deviceOf(user);
    qint64 base = 0;
    switch (whence) {
    case SEEK_CUR: base = d->pos(); break;
    case SEEK_END: base = d->size(); break;
    default: break;
    }
    const qint64 target = base + offset;
    if (target < 0 || !d->seek(target))
        return -1;
    return d->pos();
}

sf_count_t ioRead(void *ptr, sf_count_t count, void *user)
{
    // A read error is passed on as 0 bytes, the same as the end of the data.
    const qint64 got = deviceOf(user)->read(static_cast<char *>(ptr), count);
    return got < 0 ? 0 : got;
}

sf_count_t ioWrite(const void *, sf_count_t, void *) { return 0; }

sf_count_t ioTell(void *user) { return deviceOf(user)->pos(); }

SF_VIRTUAL_IO kDeviceIo = {ioLength, ioSeek, ioRead, ioWrite, ioTell};

} // namespace

SndfileSource::SndfileSource(std::unique_ptr<QIODevice> device)
    : m_device(std::move(device))
{
}

SndfileSource::~SndfileSource()
{
    // Null when open() gave up early. The device is a member and so outlives this body, which
    // matters because closing may still use the callbacks.
    if (m_file)
        sf_close(m_file);
}

std::unique_ptr<SndfileSource> SndfileSource::open(std::unique_ptr<QIODevice> device)
{
    // The callbacks need size and seek, which a sequential device cannot give.
    if (!device || !device->isOpen() || device->isSequential())
        return nullptr;
    std::unique_ptr<SndfileSource> source(new SndfileSource(std::move(device)));
    SF_INFO info{};
    source->m_file = sf_open_virtual(&kDeviceIo, SFM_READ, &info, source->m_device.get());
    if (!source->m_file)
        return nullptr;
    if (info.frames <= 0 || info.channels < 1 || info.channels > kMaxChannels
        || info.samplerate < kMinRate || info.samplerate > kMaxRate)
        return nullptr;
    source->m_rate = info.samplerate;
    source->m_channels = info.channels;
    source->m_frames = info.frames;

    // A header can promise frames that the body does not hold; the first block decides.
    std::vector<float> probe(size_t(256) * size_t(info.channels));
    if (sf_readf_float(source->m_file, probe.data(), 256) <= 0)
        return nullptr;
    source->rewind();
    return source;
}

qint64 SndfileSource::read(float *out, qint64 count)
{
    if (count <= 0 || m_position >= m_frames)
        return 0;
    const sf_count_t got = sf_readf_float(m_file, out, std::min(count, m_frames - m_position));
    if (got <= 0) {
        m_position = m_frames;
        return 0;
    }
    m_position += got;
    return got;
}

void SndfileSource::rewind()
{
    if (sf_seek(m_file, 0, SEEK_SET) < 0) {
        // Some streams cannot seek; reopening them is not worth it for a sound effect.
        m_position = m_frames;
        return;
    }
    m_position = 0;
}

void SndfileSource::skip(qint64 count)
{
    // A file's frame count may be as large as the type holds: never add past it.
    const qint64 ahead = std::max<qint64>(count, 0);
    const qint64 target = ahead >= m_frames - m_position ? m_frames : m_position + ahead;
    if (sf_seek(m_file, target, SEEK_SET) >= 0)
        m_position = target;
    else
        SoundSource::skip(count);
}
