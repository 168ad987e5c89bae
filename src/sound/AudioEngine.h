#pragma once

#include "platform/HostTimer.h"
#include "sound/SoundSource.h"

#include <QHash>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class AudioOutput;
class Mixer;
class NullOutput;
class Voice;
struct OutputKind;

// The program's sound: named channels that each hold at most one open sound, a speech
// voice, one mixer and one output. The output starts with the first sound: the sound
// server's own stream, else a device through Qt Multimedia, else the null output on the
// host's clock, so the program behaves the same without a sound card.
class AudioEngine
{
public:
    static AudioEngine &instance();

    // Opens `path` as `type` on `channel`, replacing what the channel held. False (and
    // the channel closed) when the file does not decode as that type.
    bool open(const QString &channel, const QString &path, SoundType type);
    void close(const QString &channel);
    // Starts the channel's sound from its first frame; stop() halts it where it is.
    void playFromStart(const QString &channel);
    void stop(const QString &channel);
    // Blocks until the channel's sound has ended, sleeping on the host in short slices
    // while the output consumes it. Gives up a while after the sound's length in case
    // a device stalls, so the program can never hang here.
    void waitUntilEnded(const QString &channel);

    struct ChannelState
    {
        bool open = false;
        bool playing = false;
        QString path;
        qint64 positionMs = 0;
        qint64 lengthMs = 0;
    };
    ChannelState channelState(const QString &channel);
    QStringList openChannels();

    // The speech voice: mono 16-bit PCM; may be used from any thread.
    void playPcm(std::vector<qint16> samples, int sampleRate);
    void stopPcm();
    bool pcmPlaying();

    // Replaces the output by a null output at `sampleRate` (closing every channel), for
    // tests, benchmarks and recordings; the returned output stays valid until the next
    // replacement.
    NullOutput &startNullOutput(int sampleRate = 48000);
    // Lets an output on the program's clock catch up with it now (a recording does before
    // each picture, so that the sound up to that moment has reached its sink).
    void catchUp();
    // Replaces the output by the first of `kinds` that opens (closing every channel), the
    // null output when none does; returns the name of the one started ("null" for it).
    QString startOutput(const std::vector<OutputKind> &kinds);
    // Starts the output now rather than with the first sound; best called from the
    // program's thread, which owns device discovery.
    void start();
    // Starts the output a moment after the program's thread runs its event loop (the windows
    // are up by then), so that neither the start nor the first sound waits for the server:
    // on a timer of the host, set in the program's thread; at once without an application.
    void startSoon();
    // Stops the output thread (at program end); the next sound starts a new output.
    void shutdown();
    // The mixer of the running output (starting it when needed).
    Mixer &mixer();

private:
    AudioEngine() = default;
    struct Channel
    {
        QString path;
        std::shared_ptr<Voice> voice;
    };

    void ensureStarted();       // without m_mutex held
    void startFirst(const std::vector<OutputKind> &kinds); // with m_mutex held
    void pump();                // with m_mutex held
    void dropAll();             // with m_mutex held
    qint64 toMs(qint64 frames) const;

    std::recursive_mutex m_mutex;
    std::unique_ptr<Mixer> m_mixer;
    std::unique_ptr<AudioOutput> m_output;
    QString m_outputName;
    QHash<QString, Channel> m_channels;
    std::shared_ptr<Voice> m_speech;
    std::unique_ptr<HostTimer> m_startTimer; // the program's thread's alone
};
