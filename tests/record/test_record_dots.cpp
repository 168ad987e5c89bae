// The strip's lit dots in snapshots of the glow look (the board at 2x, Full HD, 4K): between
// two lit neighbours of a stroke the picture falls to a true dark gap, under 15 % of their
// centres (a halo that joins them, as a third of their brightness did, makes a stroke read as
// a bar), so the dots read as separate LEDs. Snapshots of the real program, laid over the
// board's own pixels by the recorder's own layout.
#include "boardmodel/BoardModels.h"
#include "controls/LedDrawing.h"
#include "record/RideFrame.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

QImage snapshot(const QString &folder, const QString &name, const QStringList &size)
{
    const QString out = folder + QLatin1Char('/') + name;
    QProcess program;
    program.setWorkingDirectory(QStringLiteral(FB207_DEMO_DIR));
    program.start(QStringLiteral(FB207_PATH),
                  QStringList{QStringLiteral("--snapshot"), out, QStringLiteral("--route"), QStringLiteral("12"),
                              QStringLiteral("--stop"), QStringLiteral("3"), QStringLiteral("--led"),
                              QStringLiteral("glow"), QStringLiteral("--no-band")}
                      + size);
    if (!program.waitForFinished(120000) || program.exitCode() != 0)
        qWarning("%s", program.readAllStandardError().constData());
    return QImage(out).convertToFormat(QImage::Format_RGB32);
}

// The brightest grey within a pixel of `at`: a dot's centre lies within half a pixel of
// where the layout puts it.
int centreOf(const QImage &frame, QPointF at)
{
    int best = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p(int(at.x()) + dx, int(at.y()) + dy);
            if (frame.rect().contains(p))
                best = std::max(best, qGray(frame.pixel(p)));
        }
    return best;
}

} // namespace

class TestRecordDots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void litNeighboursHaveADarkValley_data();
    void litNeighboursHaveADarkValley();

private:
    QTemporaryDir m_dir;
};

void TestRecordDots::litNeighboursHaveADarkValley_data()
{
    QTest::addColumn<QStringList>("size");
    QTest::addColumn<int>("frameSize");
    QTest::addColumn<int>("scale");
    QTest::newRow("board at 2x") << QStringList{"--size", "board", "--scale", "2"} << int(FrameSize::Board) << 2;
    QTest::newRow("1080p") << QStringList{"--size", "1080p"} << int(FrameSize::Hd1080) << 1;
    QTest::newRow("4k") << QStringList{"--size", "4k"} << int(FrameSize::Uhd4k) << 1;
}

void TestRecordDots::litNeighboursHaveADarkValley()
{
    QFETCH(QStringList, size);
    QFETCH(int, frameSize);
    QFETCH(int, scale);

    // Which dots are lit: the board at its own size, where a dot is a pixel every second one.
    const QImage board = snapshot(m_dir.path(), QStringLiteral("board.png"),
                                  {QStringLiteral("--size"), QStringLiteral("board"), QStringLiteral("--scale"),
                                   QStringLiteral("1")});
    const QImage frame = snapshot(m_dir.path(), QStringLiteral("frame.png"), size);
    QVERIFY(!board.isNull() && !frame.isNull());
    const FrameLayout layout = frameLayout(board.size(), 0, FrameSize(frameSize), scale, LedDrawing::Glow);
    QCOMPARE(frame.size(), layout.frame);
    const qreal sx = qreal(layout.board.width()) / board.width(), sy = qreal(layout.board.height()) / board.height();
    const auto inFrame = [&](QPointF p) {
        return QPointF(layout.board.left() + (p.x() + 0.5) * sx, layout.board.top() + (p.y() + 0.5) * sy);
    };

    const QRect window = BoardModels::standard().stripRect();
    const auto lit = [&](int x, int y) { return window.contains(x, y) && qRed(board.pixel(x, y)) > 200; };
    int pairs = 0;
    double worst = 0;
    for (int y = window.top(); y <= window.bottom(); ++y)
        for (int x = window.left(); x <= window.right(); ++x) {
            if (!lit(x, y))
                continue;
            for (const QPoint next : {QPoint(x + 2, y), QPoint(x, y + 2)}) {
                if (!lit(next.x(), next.y()))
                    continue;
                const QPointF a = inFrame(QPointF(x, y)), b = inFrame(QPointF(next));
                const int centres = std::min(centreOf(frame, a), centreOf(frame, b));
                // The darkest point on the way from one centre to the other.
                int valley = 255;
                for (int step = 1; step < 64; ++step) {
                    const QPointF p = a + (b - a) * (step / 64.0);
                    valley = std::min(valley, qGray(frame.pixel(p.toPoint())));
                }
                ++pairs;
                worst = std::max(worst, double(valley) / std::max(centres, 1));
                QVERIFY2(valley < 0.15 * centres,
                         qPrintable(QStringLiteral("dots (%1, %2) and (%3, %4): valley %5 between centres of %6")
                                        .arg(x).arg(y).arg(next.x()).arg(next.y()).arg(valley).arg(centres)));
            }
        }
    // Route 12's third stop lights enough of the strip to hold strokes.
    QVERIFY2(pairs >= 20, qPrintable(QString::number(pairs)));
    qInfo("%d pairs of lit neighbours, the brightest valley %.0f %% of its centres", pairs, worst * 100);
}

QTEST_GUILESS_MAIN(TestRecordDots)
#include "test_record_dots.moc"
