#pragma once

#include "announce/SpeechSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// Open JTalk, the Japanese synthesiser with accents from its dictionary, run as Debian's
// open_jtalk program (packages open-jtalk, open-jtalk-mecab-naist-jdic) with an HTS voice
// file (.htsvoice). The program reads one line of text and writes a WAV file; the
// synthesis runs it once per text, on the caller's thread.
namespace OpenJTalk {

// Where Debian installs the voices (hts-voice-nitech-jp-atr503-m001 and others).
inline const QString kVoiceFolder = QStringLiteral("/usr/share/hts-voice");

// A voice file larger than this is not one (the Debian voices are about 1 MB).
constexpr qint64 kMaxVoiceBytes = 64 * 1024 * 1024;

// The program and its dictionary folder.
struct Install
{
    QString program;
    QString dictionary;
};

// open_jtalk on the path and the naist-jdic dictionary where Debian puts it; none when
// either is missing.
std::optional<Install> find();

// The voice files under `folder`, sorted by path: at most a few folders deep and a few
// hundred files, links not followed.
QStringList voicesIn(const QString &folder = kVoiceFolder);

// True for a plain file that can be a voice (name ends in .htsvoice, at most kMaxVoiceBytes).
bool isVoiceFile(const QString &path);

// The voice to use: `chosen` when it is a voice file, else the first of `installed`; ""
// when there is none.
QString voiceToUse(const QString &chosen, const QStringList &installed);

// The command-line values for the voice's speed and pitch: 175 words a minute is the
// voice's own speed, pitch 50 its own pitch (one step = 0.12 half-tones). The volume is
// applied to the PCM, as for eSpeak NG.
QStringList voiceArguments(const VoiceSettings &voice);

// The longest text one synthesis takes (open_jtalk reads one line of at most 1 KiB);
// the rest is left out.
constexpr int kMaxTextLength = 300;

// Mono 16-bit PCM from the WAV file open_jtalk writes; false for anything else.
bool readWav(const QByteArray &bytes, std::vector<qint16> &pcm, int &sampleRate);

// Speaks `text` (one line, kana or Japanese text) with `voiceFile`: the PCM from its first
// sound to its last (the voice starts and ends with a third of a second of near silence),
// at the volume of `voice`, and its rate. `cancelled` is asked while the program runs; when it
// answers true the program is stopped. False when the program failed, was stopped, ran
// longer than a minute or wrote no speech.
bool synthesize(const Install &install, const QString &voiceFile, const QString &text,
                const VoiceSettings &voice, std::vector<qint16> &pcm, int &sampleRate,
                const std::function<bool()> &cancelled = {});

} // namespace OpenJTalk
