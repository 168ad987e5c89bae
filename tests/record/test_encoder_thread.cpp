// The encoder on its own thread writes what it was given, in order, and leaves nothing
// behind when dropped.
#include "MediaReadBack.h"

#include "video/EncoderThread.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

constexpr int kWidth = 64, kHeight = 48, kRate = 48000;

// Pictures 0..n-1: picture k is red for even seconds, blue for odd ones.
QImage picture(int k)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // Whole seconds by integer division: pictures 0-29 are red, 30-59 blue, 60-89 red.
    image.fill((k / 30) % 2 ? Qt::blue : Qt::red);
    return image;
}

} // namespace

class TestEncoderThread : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesInOrder_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::newRow("mp4, with sound") << "mp4";
        QTest::newRow("apng") << "apng";
    }

    void writesInOrder()
    {
        // Three seconds, more pictures than the queue holds; a tone in the second second.
        QFETCH(QString, extension);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("thread.") + extension);
        EncoderThread encoder;
        QVERIFY(encoder.open(out, {kWidth, kHeight, 30, kRate}));
        QVERIFY(QFile::exists(encoder.partPath()));
        // One picture's worth of sound: 48000 / 30 = 1600 samples for each of two channels, 3200
        // values in all, which is why addAudio gets half the size.
        std::vector<float> sound(2 * kRate / 30);
        for (int k = 0; k < 90; ++k) {
            const QImage image = picture(k);
            encoder.addFrame(image.constBits(), image.bytesPerLine());
            // The tone fills pictures 30-59 only and peaks near 0.5, which leaves room for lossy
            // coding above the 0.3 asked for below.
            for (size_t i = 0; i < sound.size(); ++i)
                sound[i] = k / 30 == 1 ? 0.5f * float(std::sin(double(i) * 0.05)) : 0.0f;
            encoder.addAudio(sound.data(), int(sound.size() / 2));
        }
        QVERIFY2(encoder.finish(), qPrintable(encoder.error()));
        QVERIFY(!QFile::exists(out + QStringLiteral(".part")));
        // Each time is the middle of a second, far from the colour changes, so red, blue, red also
        // checks the order.
        for (double at : {0.5, 1.5, 2.5}) {
            const MediaReadBack media = MediaReadBack::read(out, at);
            QVERIFY(media.opened);
            // The tolerance is below one picture's 0.033 s, so a recording one picture short or
            // long fails.
            QVERIFY2(std::abs(media.videoSeconds - 3.0) < 0.01, qPrintable(QString::number(media.videoSeconds)));
            const QColor c = media.frame.pixelColor(kWidth / 2, kHeight / 2);
            QVERIFY2(int(at) % 2 ? c.blue() > 200 && c.red() < 50 : c.red() > 200 && c.blue() < 50,
                     qPrintable(QStringLiteral("%1 s: %2").arg(at).arg(c.name())));
            if (extension == QLatin1String("mp4")) {
                // Both windows stay 0.2 s clear of the tone's edges at 1 and 2 s, where the codec
                // may smear it.
                QVERIFY(media.peak(1.2, 1.8) > 0.3f);
                QVERIFY(media.peak(2.2, 2.8) < 0.01f);
            }
        }
    }

    void droppedLeavesNothing()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("dropped.mp4"));
        {
            // The inner block destroys the encoder without finish() before the folder is listed;
            // neither the output nor a part file may remain.
            EncoderThread encoder;
            QVERIFY(encoder.open(out, {kWidth, kHeight, 30, kRate}));
            for (int k = 0; k < 20; ++k) {
                const QImage image = picture(k);
                encoder.addFrame(image.constBits(), image.bytesPerLine());
            }
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    void refusals()
    {
        EncoderThread encoder;
        // A folder cannot be made under /proc, so open() has to fail and give a reason; finish()
        // must then not report success.
        QVERIFY(!encoder.open(QStringLiteral("/proc/no-such/ride.mp4"), {kWidth, kHeight, 30, kRate}));
        QVERIFY(!encoder.error().isEmpty());
        QVERIFY(!encoder.finish());
    }
};

QTEST_MAIN(TestEncoderThread)
#include "test_encoder_thread.moc"
