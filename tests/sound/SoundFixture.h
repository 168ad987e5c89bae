#pragma once

#include "DemoSounds.h"
#include "ScriptedHost.h"

#include "sound/AudioEngine.h"
#include "sound/AudioOutput.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

// Whether a shared library whose file name begins with `name` is mapped into this process.
inline bool libraryMapped(const QByteArray &name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        if (line.mid(line.lastIndexOf('/') + 1).startsWith(name))
            return true;
    }
    return false;
}

// Sound files written fresh into a temporary folder, and a null output on the scripted
// host's virtual clock that keeps what it mixed.
struct SoundFixture
{
    static constexpr int kOutputRate = 48000;
    static constexpr int kFileRate = 44100;

    QTemporaryDir dir;
    std::unique_ptr<ScriptedHost> host = std::make_unique<ScriptedHost>();
    NullOutput *output = nullptr;

    SoundFixture()
    {
        output = &AudioEngine::instance().startNullOutput(kOutputRate);
        output->setCapture(true);
    }
    ~SoundFixture() { AudioEngine::instance().startNullOutput(kOutputRate); }

    QString path(const QString &name) const { return dir.filePath(name); }

    // A 1 kHz sine of `seconds` at half scale, as WAV (or MP3), under `name`.
    QString toneFile(const QString &name, double seconds,
                     DemoSounds::Encoding encoding = DemoSounds::Encoding::Wave16) const
    {
        const QString p = path(name);
        DemoSounds::writeSound(p.toStdString(), DemoSounds::tone(1000, seconds, 0.5, kFileRate),
                               kFileRate, encoding);
        return p;
    }
    QString midiFile(const QString &name) const
    {
        const QString p = path(name);
        DemoSounds::writeBytes(p.toStdString(), DemoSounds::stepMelodyMidi());
        return p;
    }
    QString bytesFile(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }

    // Root mean square of the last `ms` of output (both sides), up to the clock's now.
    double recentRms(int ms) const
    {
        output->pump();
        const std::vector<float> &c = output->captured();
        const size_t n = std::min(c.size(), size_t(ms) * kOutputRate / 1000 * 2);
        double sum = 0;
        for (size_t i = c.size() - n; i < c.size(); ++i)
            sum += double(c[i]) * c[i];
        return n ? std::sqrt(sum / n) : 0;
    }
};
