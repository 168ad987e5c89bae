// The encoder on its own thread writes what it was given, in order, and leaves nothing
// behind when dropped; a repeated picture takes one place in the queue however many times
// it is repeated, and a picture given by its changed part is read back whole.
#include "MediaReadBack.h"

#include "video/EncoderThread.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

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

// A picture with edges in both directions and at odd places: squares of 5 pixels in two
// colours, dark ones (`dark`) or light ones; any pixel of a dark picture is at least 90
// levels of luma below the same pixel of a light one.
QImage squares(QSize size, bool dark)
{
    QImage image(size, QImage::Format_RGB32);
    const QRgb one = dark ? qRgb(150, 20, 10) : qRgb(250, 250, 120);
    const QRgb two = dark ? qRgb(10, 30, 160) : qRgb(120, 240, 250);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = (x / 5 + y / 5) % 2 ? one : two;
    }
    return image;
}

int luma(QRgb c)
{
    return (66 * qRed(c) + 129 * qGreen(c) + 25 * qBlue(c) + 128) / 256 + 16;
}

// How far `decoded` is from `expected` over the whole of `expected`: the largest difference
// of the luma at any pixel, or of the colour of any 2 x 2 block (4:2:0 keeps one colour a
// block: the blocks' mean colours are compared, as Cb and Cr).
int worstDifference(const QImage &decoded, const QImage &expected)
{
    if (decoded.width() < expected.width() || decoded.height() < expected.height())
        return 255;
    int worst = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            worst = std::max(worst, std::abs(luma(decoded.pixel(x, y)) - luma(expected.pixel(x, y))));
    const auto colour = [](const QImage &image, int x, int y, int &cb, int &cr) {
        int r = 0, g = 0, b = 0;
        for (const QPoint p : {QPoint(x, y), QPoint(x + 1, y), QPoint(x, y + 1), QPoint(x + 1, y + 1)}) {
            const QRgb c = image.pixel(p);
            r += qRed(c), g += qGreen(c), b += qBlue(c);
        }
        cb = (-38 * r - 74 * g + 112 * b) / 1024;
        cr = (112 * r - 94 * g - 18 * b) / 1024;
    };
    for (int y = 0; y + 1 < expected.height(); y += 2)
        for (int x = 0; x + 1 < expected.width(); x += 2) {
            int cb1, cr1, cb2, cr2;
            colour(decoded, x, y, cb1, cr1);
            colour(expected, x, y, cb2, cr2);
            worst = std::max({worst, std::abs(cb1 - cb2), std::abs(cr1 - cr2)});
        }
    return worst;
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

    void repeatsTheLastPicture_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::newRow("mp4") << "mp4";
        QTest::newRow("webm") << "webm";
        QTest::newRow("apng") << "apng";
    }

    void repeatsTheLastPicture()
    {
        // A red picture for 1.5 s (one given, 44 repeats), then a blue one for a second
        // (one given, 29 repeats), a tone under the blue one.
        QFETCH(QString, extension);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("repeats.") + extension);
        EncoderThread encoder;
        QVERIFY(encoder.open(out, {kWidth, kHeight, 30, kRate}));
        encoder.repeatFrame(10); // nothing to repeat yet
        const QImage red = picture(0), blue = picture(30);
        encoder.addFrame(red.constBits(), red.bytesPerLine());
        encoder.repeatFrame(44);
        encoder.addAudio(std::vector<float>(2 * kRate * 3 / 2).data(), kRate * 3 / 2);
        encoder.addFrame(blue.constBits(), blue.bytesPerLine());
        encoder.repeatFrame(0); // nothing
        encoder.repeatFrame(29);
        std::vector<float> tone(2 * kRate);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.5f * float(std::sin(double(i) * 0.05));
        encoder.addAudio(tone.data(), kRate);
        QVERIFY2(encoder.finish(), qPrintable(encoder.error()));

        int frames = 0;
        QStringList wrong;
        const MediaReadBack media = MediaReadBack::read(out, 0, [&](double, const QImage &shown) {
            if (worstDifference(shown, frames < 45 ? red : blue) > 30)
                wrong << QString::number(frames);
            ++frames;
        });
        QVERIFY(media.opened);
        QCOMPARE(media.videoFrames, 75);
        QVERIFY(media.constantRate);
        QVERIFY2(std::abs(media.videoSeconds - 2.5) < 0.01, qPrintable(QString::number(media.videoSeconds)));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u' ')));
        if (extension != QLatin1String("apng")) {
            QVERIFY(media.peak(0.2, 1.3) < 0.01f);
            QVERIFY(media.peak(1.7, 2.3) > 0.3f);
        }
    }

    void repeatsTakeOnePlaceInTheQueue()
    {
        // With the encoding held, the queue is seen as the caller leaves it: a title card's
        // thousand repeats take one place, so a full queue's worth of pictures still goes in
        // without waiting; the picture after that waits (and lets go of the hold).
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("held.mp4"));
        EncoderThread encoder;
        QVERIFY(encoder.open(out, {kWidth, kHeight, 30, kRate}));
        encoder.holdEncoding(true);
        const QImage red = picture(0), blue = picture(30);
        encoder.addFrame(red.constBits(), red.bytesPerLine());
        encoder.repeatFrame(1000);
        QCOMPARE(encoder.queuedPictures(), 2);
        for (int k = 2; k < EncoderThread::kQueuedPictures; ++k)
            encoder.addFrame(blue.constBits(), blue.bytesPerLine());
        QCOMPARE(encoder.queuedPictures(), EncoderThread::kQueuedPictures);
        QCOMPARE(encoder.waitsForRoom(), 0);
        encoder.addFrame(blue.constBits(), blue.bytesPerLine());
        QCOMPARE(encoder.waitsForRoom(), 1);
        QVERIFY2(encoder.finish(), qPrintable(encoder.error()));

        const MediaReadBack media = MediaReadBack::read(out, 1000.5 / 30);
        QVERIFY(media.opened);
        QCOMPARE(media.videoFrames, 1 + 1000 + EncoderThread::kQueuedPictures - 1);
        QVERIFY(worstDifference(media.frame, red) <= 30);
    }

    void readsBackWhatChanged_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("changed"); // handed with the second picture; empty: all
        // 1380: the standard board twice, not a multiple of 8 pixels; 691 x 353: odd, an
        // edge added for H.264.
        QTest::newRow("whole, 1380 wide") << "mp4" << QSize(1380, 706) << QRect();
        QTest::newRow("odd edges") << "mp4" << QSize(1380, 706) << QRect(QPoint(3, 5), QPoint(1370, 700));
        QTest::newRow("odd size, whole") << "mp4" << QSize(691, 353) << QRect();
        QTest::newRow("odd size, odd edges") << "mp4" << QSize(691, 353) << QRect(QPoint(1, 1), QPoint(690, 352));
        QTest::newRow("webm, odd edges") << "webm" << QSize(1380, 706) << QRect(QPoint(3, 5), QPoint(1370, 700));
    }

    void readsBackWhatChanged()
    {
        // A dark picture for ten frames, then a light one that differs from it at every
        // pixel, handed by the part that changed (beyond an odd-edged part the dark one
        // stays): every picture read back is the one given, at every pixel and every
        // block of colour, up to the codec's loss, through to the last.
        QFETCH(QString, extension);
        QFETCH(QSize, size);
        QFETCH(QRect, changed);
        const QRect part = changed.isEmpty() ? QRect(QPoint(0, 0), size) : changed;
        const QImage first = squares(size, true);
        QImage second = first;
        {
            QPainter painter(&second);
            painter.drawImage(part.topLeft(), squares(size, false), part);
        }
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("changed.") + extension);
        EncoderThread encoder;
        QVERIFY(encoder.open(out, {size.width(), size.height(), 30, kRate}));
        encoder.addFrame(first.constBits(), first.bytesPerLine(), first.rect());
        encoder.repeatFrame(9);
        encoder.addFrame(second.constBits(), second.bytesPerLine(), part);
        encoder.repeatFrame(19);
        QVERIFY2(encoder.finish(), qPrintable(encoder.error()));

        int frames = 0;
        QStringList wrong;
        const MediaReadBack media = MediaReadBack::read(out, 0, [&](double, const QImage &shown) {
            const int worst = worstDifference(shown, frames < 10 ? first : second);
            if (worst > 30)
                wrong << QStringLiteral("%1: %2").arg(frames).arg(worst);
            ++frames;
        });
        QVERIFY(media.opened);
        QCOMPARE(frames, 30);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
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
