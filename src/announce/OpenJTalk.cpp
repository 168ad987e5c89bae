/*
 * Runs the open_jtalk program once per text and turns the WAV it prints into trimmed, scaled PCM.
 * find() supplies the program and dictionary, voicesIn() and voiceToUse() the voice file.
 * synthesize() takes these, adds voiceArguments(), polls the process until it ends or has to be
 * killed, and hands the collected output to readWav(). Nothing is kept between calls, so a program
 * or voice file that has since disappeared shows as false from synthesize().
 */
#include "announce/OpenJTalk.h"

#include "announce/SpeechPcm.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

namespace OpenJTalk {

namespace {

const char *const kDictionaryFolders[] = {
    "/var/lib/mecab/dic/open-jtalk/naist-jdic",
    "/usr/share/open-jtalk/dic",
};

constexpr int kMaxDepth = 3;
constexpr int kMaxVoices = 200;
constexpr int kTimeoutMs = 60 * 1000;
constexpr int kPollMs = 5;
// The voice's near-silent start and end lie below this; its speech well above. Cut 5 ms
// before the first sound, so a step is heard at once.
constexpr int kQuiet = 128;
// The longest speech one text may give (as eSpeak's limit), at 48 kHz.
constexpr qint64 kMaxWavBytes = 300LL * 48000 * 2 + 4096;

quint32 le32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

quint16 le16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

} // namespace

std::optional<Install> find()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("open_jtalk"));
    if (program.isEmpty())
        return std::nullopt;
    for (const char *folder : kDictionaryFolders) {
        const QString dictionary = QString::fromLatin1(folder);
        // A folder counts only if it holds sys.dic, and the first such folder wins.
        if (QFileInfo(dictionary + QStringLiteral("/sys.dic")).isFile())
            return Install{program, dictionary};
    }
    return std::nullopt;
}

QStringList voicesIn(const QString &folder)
{
    QStringList voices;
    const QString root = QDir(folder).absolutePath();
    QDirIterator it(root, {QStringLiteral("*.htsvoice")}, QDir::Files | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // The limit applies before the sort, so with more than 200 voices the directory order decides
    // which are kept.
    while (it.hasNext() && voices.size() < kMaxVoices) {
        const QString path = it.next();
        // The file's own slash counts too: root/a/b/x.htsvoice has three and stays, while a file
        // one folder deeper is passed over.
        if (QStringView(path).mid(root.size()).count(u'/') > kMaxDepth)
            continue;
        if (isVoiceFile(path))
            voices << path;
    }
    // voiceToUse() falls back to the first entry, so sorting keeps that default independent of
    // directory order.
    voices.sort();
    return voices;
}

bool isVoiceFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && path.endsWith(QStringLiteral(".htsvoice"), Qt::CaseInsensitive)
           && info.size() > 0 && info.size() <= kMaxVoiceBytes;
}

QString voiceToUse(const QString &chosen, const QStringList &installed)
{
    if (!chosen.isEmpty() && isVoiceFile(chosen))
        return chosen;
    // value(0) gives an empty string when the list is empty.
    return installed.value(0);
}

QStringList voiceArguments(const VoiceSettings &voice)
{
    const VoiceSettings v = clampVoiceSettings(voice);
    // Rate 175 gives "1.000" and pitch 60 gives "1.20". QString::number writes a decimal point
    // whatever the locale.
    return {QStringLiteral("-r"), QString::number(double(v.rate) / 175.0, 'f', 3),
            QStringLiteral("-fm"), QString::number(double(v.pitch - 50) * 0.12, 'f', 2)};
}

bool readWav(const QByteArray &bytes, std::vector<qint16> &pcm, int &sampleRate)
{
    pcm.clear();
    const char *p = bytes.constData();
    const qsizetype size = bytes.size();
    if (size < 12 || !bytes.startsWith("RIFF") || QByteArrayView(p + 8, 4) != "WAVE")
        return false;
    bool haveFormat = false;
    // Walks the RIFF chunks, each an id and a length of 4 bytes followed by the body; the
    // condition ensures that the 8 header bytes can be read.
    for (qsizetype at = 12; at + 8 <= size;) {
        const QByteArrayView id(p + at, 4);
        // Held in 64 bits so that a length above 2^31 stays positive in the comparisons below.
        const qint64 length = le32(p + at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            if (length < 16 || body + 16 > size)
                return false;
            // Plain PCM, one channel, 16 bits.
            if (le16(p + body) != 1 || le16(p + body + 2) != 1 || le16(p + body + 14) != 16)
                return false;
            sampleRate = int(le32(p + body + 4));
            if (sampleRate <= 0 || sampleRate > 192000)
                return false;
            haveFormat = true;
        } else if (id == "data") {
            // Samples ahead of the format would have no checked rate or width.
            if (!haveFormat)
                return false;
            // A writer that could not seek back leaves the length too large: the file's end counts.
            const qsizetype count = qsizetype(std::min<qint64>(length, size - body) / 2);
            pcm.resize(size_t(count));
            for (qsizetype i = 0; i < count; ++i)
                pcm[size_t(i)] = qint16(le16(p + body + 2 * i));
            return true;
        }
        // Chunks are padded to an even size, so a length of 5 advances by 6. Capping the step at
        // the file size keeps an oversized length from overflowing; the loop then ends.
        at = body + qsizetype(std::min<qint64>(length + (length & 1), size));
    }
    return false;
}

bool synthesize(const Install &install, const QString &voiceFile, const QString &text,
                const VoiceSettings &voice, std::vector<qint16> &pcm, int &sampleRate,
                const std::function<bool()> &cancelled)
{
    pcm.clear();
    if (!isVoiceFile(voiceFile))
        return false;
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(install.program,
                  QStringList{QStringLiteral("-x"), install.dictionary, QStringLiteral("-m"), voiceFile,
                              QStringLiteral("-ow"), QStringLiteral("/dev/stdout")}
                      + voiceArguments(voice));
    if (!process.waitForStarted(5000))
        return false;
    // simplified() turns line breaks into spaces, which keeps the text to one line. 300 UTF-16
    // units take at most 900 bytes of UTF-8, within the program's 1 KiB line.
    process.write(text.simplified().left(kMaxTextLength).toUtf8() + '\n');
    process.closeWriteChannel();

    QByteArray wav;
    QElapsedTimer running;
    running.start();
    bool stopped = false;
    while (process.state() != QProcess::NotRunning) {
        // Waits at most 5 ms per round, so cancellation and the size and time limits are checked
        // often.
        process.waitForFinished(kPollMs);
        wav += process.readAllStandardOutput();
        if ((cancelled && cancelled()) || wav.size() > kMaxWavBytes || running.elapsed() > kTimeoutMs) {
            process.kill();
            process.waitForFinished(1000);
            stopped = true;
            break;
        }
    }
    // Picks up output that came in after the loop's last read.
    wav += process.readAllStandardOutput();
    if (stopped || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    // Decoded apart from pcm, which therefore stays empty when the WAV is refused.
    std::vector<qint16> raw;
    if (!readWav(wav, raw, sampleRate))
        return false;
    // Trimming comes before scaling because kQuiet is measured against the voice's unscaled level;
    // a low volume would otherwise push speech under it. The margin of sampleRate / 200 is 5 ms,
    // or 240 samples at 48000 Hz.
    pcm = SpeechPcm::trimmed(raw, kQuiet, size_t(sampleRate / 200));
    SpeechPcm::scale(pcm, clampVoiceSettings(voice).volume);
    return true;
}

} // namespace OpenJTalk
