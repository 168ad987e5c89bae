#include "SoundFixture.h"

#include "sound/MidiFile.h"
#include "sound/Mixer.h"
#include "sound/PcmSource.h"
#include "sound/SoundSource.h"

#include <QFile>
#include <QTest>

namespace {

// Totals of one full read; `rms` is taken over every sample of every channel, so it does not
// depend on the channel count.
struct Decoded
{
    qint64 frames = 0;
    int rate = 0;
    double rms = 0;
};

// Reads from the source's current position, not from its start, so a second pass needs `rewind()`
// first. A `read` result of zero or less ends the loop.
Decoded decodeAll(SoundSource &source)
{
    Decoded d;
    d.rate = source.sampleRate();
    // `read` counts frames while the buffer counts floats, hence the factor of `channels()`; two
    // channels need 8192 floats.
    std::vector<float> block(size_t(4096 * source.channels()));
    double sum = 0;
    qint64 got;
    while ((got = source.read(block.data(), 4096)) > 0) {
        for (qint64 i = 0; i < got * source.channels(); ++i)
            sum += double(block[size_t(i)]) * block[size_t(i)];
        d.frames += got;
    }
    // A source that gives no frames reports silence instead of dividing by zero.
    d.rms = d.frames ? std::sqrt(sum / double(d.frames * source.channels())) : 0;
    return d;
}

// A one-track MIDI file around the given track body.
QByteArray midi(const QByteArray &track, quint16 division = 480)
{
    // The explicit length of 12 is needed because the literal contains zero bytes, which would
    // otherwise end it after "MThd". The bytes give a header length of 6, format 0 and one track;
    // the division that follows completes the 6.
    QByteArray f("MThd\0\0\0\6\0\0\0\1", 12);
    // MIDI numbers are big-endian, high byte first: 480 is 0x01E0 and goes out as 01 E0.
    f.append(char(division >> 8)).append(char(division & 0xFF));
    f.append("MTrk");
    const quint32 n = quint32(track.size());
    f.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    return f + track;
}

// The track bodies are split into adjacent string literals, one per event or so; the compiler
// joins them before they are converted.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

} // namespace

class TestSoundDecode : public QObject
{
    Q_OBJECT

private slots:
    void fluidSynthComesWithTheFirstMidiFile();
    void demoSoundsDecode_data();
    void demoSoundsDecode();
    void brokenFilesRefused_data();
    void brokenFilesRefused();
    void midiTimeline_data();
    void midiTimeline();
    void mixerLevels_data();
    void mixerLevels();
};

// FluidSynth and what it brings are not in the process until a MIDI file is opened: then
// the MIDI module loads them, and the file plays.
void TestSoundDecode::fluidSynthComesWithTheFirstMidiFile()
{
    SoundFixture f;
    const QString wave = f.toneFile(QStringLiteral("tone.wav"), 0.1);
    QVERIFY(openSoundFile(wave, SoundType::Wave));
    QVERIFY(!libraryMapped("libfluidsynth"));
    QVERIFY(!libraryMapped("fb207-midi"));
    std::unique_ptr<SoundSource> midi = openSoundFile(f.midiFile(QStringLiteral("m.mid")), SoundType::Midi);
    QVERIFY(midi);
    QVERIFY(libraryMapped("libfluidsynth"));
}

// Every generated file decodes to sound of the length it was made with.
void TestSoundDecode::demoSoundsDecode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("tolerance");

    // Lengths are in seconds. A tolerance of 0 still leaves the 1 ms that `demoSoundsDecode` adds
    // for each row.
    QTest::newRow("key click") << "key_click.wav" << int(SoundType::Wave) << 0.03 << 0.0;
    QTest::newRow("route set") << "route_set.wav" << int(SoundType::Wave) << 1.0 << 0.0;
    QTest::newRow("step") << "step.wav" << int(SoundType::Wave) << 0.5 << 0.0;
    // An encoder may pad a frame of its own; the file's tag trims most of it.
    QTest::newRow("pre-announce mp3") << "pre_announce.mp3" << int(SoundType::Mpeg) << 1.4 << 0.03;
    QTest::newRow("step midi") << "step_melody.mid" << int(SoundType::Midi) << 1.75 << 0.0;
}

void TestSoundDecode::demoSoundsDecode()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(double, seconds);
    QFETCH(double, tolerance);
    // Declared before `source`, so the source is destroyed first and the directory is still there
    // while it is in use.
    QTemporaryDir dir;
    QVERIFY(DemoSounds::writeDemoFiles(dir.path().toStdString()));

    std::unique_ptr<SoundSource> source = openSoundFile(dir.filePath(name), SoundType(type));
    QVERIFY(source);
    // Taken before decoding, so the length the source promises up front is held against what it
    // then delivers.
    const qint64 declared = source->frames();
    const Decoded d = decodeAll(*source);
    QCOMPARE(d.frames, declared);
    // For the MP3 row this allows 1.4 s plus or minus 31 ms, for the others 1 ms.
    QVERIFY2(std::abs(double(d.frames) / d.rate - seconds) <= tolerance + 1e-3,
             qPrintable(QString::number(double(d.frames) / d.rate)));
    // A decoder that returned the right number of silent frames would pass the length checks; the
    // level check catches that.
    QVERIFY2(d.rms > 0.02, qPrintable(QString::number(d.rms)));

    // From the start again, the same sound.
    source->rewind();
    // The first pass left the source at its end, so without a working `rewind` this count would be
    // 0.
    QCOMPARE(decodeAll(*source).frames, declared);
}

void TestSoundDecode::brokenFilesRefused_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("type");

    // The directory goes away when this method returns, so the rows carry the file contents as
    // bytes and not as paths.
    QTemporaryDir dir;
    DemoSounds::writeDemoFiles(dir.path().toStdString());
    auto read = [&](const char *name) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray wave = read("step.wav");
    const QByteArray mp3 = read("pre_announce.mp3");
    const QByteArray mid = read("step_melody.mid");
    // A fixed formula rather than random numbers, so a failure can be repeated: byte 1 is 7919 >>
    // 3 = 989, cut to 0xDD.
    QByteArray garbage(4096, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919) >> 3);

    QTest::newRow("empty wav") << QByteArray() << int(SoundType::Wave);
    QTest::newRow("garbage wav") << garbage << int(SoundType::Wave);
    // In the usual 44-byte WAV header, 20 bytes end right after the id and size of the format
    // chunk, before any of its fields.
    QTest::newRow("wav cut in its header") << wave.left(20) << int(SoundType::Wave);
    QTest::newRow("wav without samples") << wave.left(44) << int(SoundType::Wave);
    QTest::newRow("empty mp3") << QByteArray() << int(SoundType::Mpeg);
    QTest::newRow("garbage mp3") << garbage << int(SoundType::Mpeg);
    QTest::newRow("mp3 cut to a few bytes") << mp3.left(3) << int(SoundType::Mpeg);
    QTest::newRow("midi as wav") << mid << int(SoundType::Wave);
    QTest::newRow("empty mid") << QByteArray() << int(SoundType::Midi);
    QTest::newRow("wav as mid") << wave << int(SoundType::Midi);
    // The last track still declares its full length, which now runs 6 bytes past the end of the
    // data.
    QTest::newRow("mid cut in its track") << mid.left(mid.size() - 6) << int(SoundType::Midi);
    // 14 bytes are exactly the header chunk: 8 for id and length, 6 for its fields.
    QTest::newRow("mid without tracks") << mid.left(14) << int(SoundType::Midi);
    // After the delta time 00 comes 40, a data byte, while no earlier status exists that it could
    // run on.
    QTest::newRow("mid with data before a status") << midi(hex("0040400000ff2f00"))
                                                   << int(SoundType::Midi);
    // FF FF opens a meta event and FF FF FF 7F is the largest four-byte length, 268435455, far
    // beyond the end of the track.
    QTest::newRow("mid with an endless length") << midi(hex("00ffffffffff7f")) << int(SoundType::Midi);
}

void TestSoundDecode::brokenFilesRefused()
{
    QFETCH(QByteArray, data);
    QFETCH(int, type);
    QVERIFY(!openSoundData(data, SoundType(type)));
}

// Event times follow the tempo map and running status; SMPTE divisions count frames.
void TestSoundDecode::midiTimeline_data()
{
    // Delta times are variable-length numbers with 7 bits a byte: 83 60 is 3 * 128 + 96 = 480
    // ticks, one quarter at the default division. In the SMPTE row, E7 is -25 for the frame rate,
    // 28 is 40 ticks, and 87 68 is 1000 ticks, so one second.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<double>>("eventSeconds");
    QTest::addColumn<double>("length");

    // Note on at 0, running-status note off (velocity 0) one quarter later (0.5 s at the
    // default 120 bpm), end one more quarter later.
    QTest::newRow("default tempo, running status")
        << midi(hex("00903c648360""3c00""8360ff2f00")) << QList<double>{0, 0.5} << 1.0;
    // Tempo 60 bpm (1 000 000 us a quarter) from the start.
    QTest::newRow("tempo change")
        << midi(hex("00ff51030f4240""00903c64""83603c00""00ff2f00")) << QList<double>{0, 1.0} << 1.0;
    // Tempo doubles after the first quarter: 0.5 s, then 0.25 s.
    QTest::newRow("tempo change midway")
        << midi(hex("00903c64""8360ff510303d090""00803c00""8360903e64""00ff2f00"))
        << QList<double>{0, 0.5, 0.75} << 0.75;
    // 25 frames a second, 40 ticks a frame: 1000 ticks a second.
    QTest::newRow("smpte")
        << midi(hex("00c009""8768903c64""00ff2f00"), 0xE728) << QList<double>{0, 1.0} << 1.0;
    // A sysex message between notes is passed over.
    QTest::newRow("sysex skipped")
        << midi(hex("00903c64""00f0057e7f0901f7""8360803c40""00ff2f00")) << QList<double>{0, 0.5}
        << 0.5;
}

void TestSoundDecode::midiTimeline()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<double>, eventSeconds);
    QFETCH(double, length);
    const std::optional<MidiSequence> s = parseMidiFile(file);
    QVERIFY(s);
    QList<double> times;
    for (const MidiEvent &e : s->events)
        times.append(e.seconds);
    // Comparing whole lists checks the number of events too: tempo, sysex and end-of-track
    // messages must add none, while the program change in the SMPTE row counts as one.
    QCOMPARE(times, eventSeconds);
    QCOMPARE(s->lengthSeconds, length);
}

// A known tone comes out of the mixer at its level, whatever the rates; voices add up.
void TestSoundDecode::mixerLevels_data()
{
    QTest::addColumn<int>("sourceRate");
    QTest::addColumn<int>("outputRate");
    QTest::addColumn<int>("voices");

    QTest::newRow("same rate") << 48000 << 48000 << 1;
    QTest::newRow("speech rate up") << 22050 << 48000 << 1;
    QTest::newRow("cd rate up") << 44100 << 48000 << 1;
    QTest::newRow("down") << 48000 << 44100 << 1;
    QTest::newRow("two voices") << 44100 << 48000 << 2;
}

void TestSoundDecode::mixerLevels()
{
    QFETCH(int, sourceRate);
    QFETCH(int, outputRate);
    QFETCH(int, voices);
    // Two voices in phase reach 0.6, still below full scale, so the sum can be checked without
    // clipping.
    constexpr double kLevel = 0.3;
    Mixer mixer(outputRate);
    // One second at the source's rate, which has to come out as one second at the output's rate.
    const std::vector<float> tone = DemoSounds::tone(1000, 1.0, kLevel, sourceRate);
    std::vector<qint16> pcm(tone.size());
    for (size_t i = 0; i < tone.size(); ++i)
        pcm[i] = qint16(std::lround(tone[i] * 32768));
    for (int v = 0; v < voices; ++v) {
        auto voice = std::make_shared<Voice>(PcmSource::open(pcm, sourceRate), outputRate);
        voice->playFromStart();
        mixer.add(voice);
    }
    QCOMPARE(mixer.anyPlaying(), true);

    // The output is interleaved stereo, so 2 * `outputRate` floats hold one second.
    std::vector<float> out(size_t(2 * outputRate));
    // Two calls of half a second each, so a voice that lost its place between calls would show up
    // in the level. The second starts `outputRate` floats in, which is `outputRate` / 2 frames.
    mixer.mix(out.data(), outputRate / 2);
    mixer.mix(out.data() + outputRate, outputRate / 2);
    // Leave the edges out: the first and last milliseconds ramp in and out.
    double sum = 0, peak = 0;
    for (int i = 2 * outputRate / 100; i < 2 * outputRate - 2 * outputRate / 100; ++i) {
        sum += double(out[size_t(i)]) * out[size_t(i)];
        peak = std::max(peak, double(std::abs(out[size_t(i)])));
        if (i % 2)
            QCOMPARE(out[size_t(i)], out[size_t(i - 1)]); // mono on both sides
    }
    // The divisor is the number of samples summed: at 48000 the loop skips 960 at each end of
    // 96000, leaving 94080.
    const double rms = std::sqrt(sum / (2 * outputRate - 4 * outputRate / 100));
    // A sine's RMS is its peak over the square root of 2, so one voice gives about 0.212 and two
    // give 0.424; the margin grows with the voices.
    QVERIFY2(std::abs(rms - voices * kLevel / std::sqrt(2.0)) < 0.005 * voices,
             qPrintable(QString::number(rms)));
    QVERIFY(peak < voices * kLevel * 1.01);
    // The sound is over after its second; the next mix is silent.
    mixer.mix(out.data(), 480);
    QVERIFY(!mixer.anyPlaying());
    QVERIFY(std::all_of(out.begin(), out.begin() + 960, [](float x) { return x == 0; }));
    QCOMPARE(toInt16(2.0f), qint16(32767));
    // Clipping is symmetric: the lower limit is -32767, not the -32768 a 16-bit sample could hold.
    QCOMPARE(toInt16(-2.0f), qint16(-32767));
}

QTEST_GUILESS_MAIN(TestSoundDecode)
#include "test_sound_decode.moc"
