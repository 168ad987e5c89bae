// The glow look drawn at any scale: the scale a painter asks it for, the strip's dots as an
// 800 % crop of a 2x board, a 1080p and a 4K frame shows them (round, 60-70 % of their pitch,
// a dark valley between lit neighbours, unlit ones apart), and a lit segment's core and bloom.
#include "ScriptedHost.h"

#include "controls/ChimeiCtl_B.h"
#include "controls/LedDrawing.h"
#include "controls/M_Degit.h"
#include "controls/SegmentFace.h"
#include "platform_gui/Colour.h"

#include <QFrame>
#include <QPainter>
#include <QTest>

#include <cmath>

class TestLedGlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lightsScaleOfAPainter_data();
    void lightsScaleOfAPainter();
    void stripDotsAtAnyScale_data();
    void stripDotsAtAnyScale();
    void litSegmentsGlow_data();
    void litSegmentsGlow();
};

namespace {

constexpr quint32 kGround = 0x0A0A0A;
constexpr quint32 kLit = 0x008CFF; // RGB(255, 140, 0)
constexpr int kPitch = 2;          // board pixels from a dot to the next

qreal luma(QRgb c)
{
    return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
}

// The scales of the rows: the board at 2x, the standard board in a 1080p frame (2.78), a
// 1080p frame of a shorter board (3.375) and the standard board in a 4K frame (5.57).
void scales()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("2x") << 2.0;
    QTest::newRow("1080p") << 2.78;
    QTest::newRow("1080p, 3.375") << 3.375;
    QTest::newRow("4K") << 5.57;
}

// The strip's window drawn `scale` times larger, as the enlarged board draws it.
QImage drawnWindow(const ChimeiCtl_B &strip, qreal scale)
{
    const QRect window = strip.dotWindow();
    QImage image(LedLook::scaledSize(window.size(), scale), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter p(&image);
    p.scale(scale, scale);
    strip.Picture2()->render(&p, QPoint(), QRegion(window), QWidget::DrawChildren);
    return image;
}

// The brightest pixel of `image` within a pixel of `at`.
QPoint brightestNear(const QImage &image, QPointF at)
{
    const QPoint middle(int(std::floor(at.x())), int(std::floor(at.y())));
    QPoint best = middle;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = middle + QPoint(dx, dy);
            if (image.valid(p) && (!image.valid(best) || luma(image.pixel(p)) > luma(image.pixel(best))))
                best = p;
        }
    return best;
}

// The darkest pixel on the way from `from` to `to` (straight across or down).
qreal valley(const QImage &image, QPoint from, QPoint to)
{
    qreal darkest = 255;
    const int steps = qMax(qAbs(to.x() - from.x()), qAbs(to.y() - from.y()));
    for (int i = 1; i < steps; ++i) {
        const QPoint p(from.x() + (to.x() - from.x()) * i / steps, from.y() + (to.y() - from.y()) * i / steps);
        darkest = qMin(darkest, luma(image.pixel(p)));
    }
    return darkest;
}

} // namespace

void TestLedGlow::lightsScaleOfAPainter_data()
{
    QTest::addColumn<int>("drawing"); // 0 pixels, 1 glow
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<qreal>("lights");

    QTest::newRow("pixels look") << 0 << QTransform::fromScale(2, 2) << 1.0;
    QTest::newRow("own size") << 1 << QTransform() << 1.0;
    QTest::newRow("moved only") << 1 << QTransform::fromTranslate(3.5, 7) << 1.0;
    QTest::newRow("below the least") << 1 << QTransform::fromScale(1.4, 1.4) << 1.0;
    QTest::newRow("the least") << 1 << QTransform::fromScale(1.5, 1.5) << 1.5;
    QTest::newRow("2x") << 1 << QTransform::fromScale(2, 2) << 2.0;
    QTest::newRow("3x, moved") << 1 << QTransform(3, 0, 0, 3, 20, 7) << 3.0;
    QTest::newRow("1080p, moved") << 1 << QTransform(3.375, 0, 0, 3.375, 120.5, 3) << 3.375;
    // A target rounded to whole pixels: 690 x 317 board pixels in 1918 x 881.
    QTest::newRow("nearly even") << 1 << QTransform::fromScale(1918.0 / 690, 881.0 / 317) << 1918.0 / 690;
    QTest::newRow("uneven") << 1 << QTransform::fromScale(2, 3) << 1.0;
    QTest::newRow("mirrored") << 1 << QTransform::fromScale(-2, 2) << 1.0;
    QTest::newRow("turned") << 1 << QTransform().rotate(90).scale(2, 2) << 1.0;
    QTest::newRow("past the most") << 1 << QTransform::fromScale(40, 40) << LedLook::kMostGlowScale;
}

void TestLedGlow::lightsScaleOfAPainter()
{
    QFETCH(int, drawing);
    QFETCH(QTransform, transform);
    QFETCH(qreal, lights);
    QImage device(4, 4, QImage::Format_RGB32);
    QPainter p(&device);
    p.setTransform(transform);
    const LedDrawing look = drawing ? LedDrawing::Glow : LedDrawing::Pixels;
    QCOMPARE(LedLook::lightsScale(p, look), lights);
}

void TestLedGlow::stripDotsAtAnyScale_data()
{
    scales();
}

void TestLedGlow::stripDotsAtAnyScale()
{
    QFETCH(qreal, scale);
    ScriptedHost host;
    ChimeiCtl_B strip;
    strip.readProperties(ChimeiCtl_B::boardProperties());
    strip.setBackColor(kGround);
    strip.setForeColor(kLit);
    strip.setUnlitDots(true);
    strip.setLedDrawing(LedDrawing::Glow);
    strip.SetChimei(QStringLiteral("本町"));
    const QImage picture = drawnWindow(strip, scale);
    const QImage &dots = strip.Picture1();
    const QRgb lit = colourFromBgr(kLit).rgb(), ground = colourFromBgr(kGround).rgb();
    const qreal groundLuma = luma(ground);

    // Every dot position of the strip in the window: its centre in the picture, lit or not.
    auto isLit = [&](int x, int y) { return dots.valid(x, y) && dots.pixel(x, y) == lit; };
    auto centre = [&](int x, int y) {
        return brightestNear(picture, QPointF(x + 0.5, y + strip.stripTop() + 0.5) * scale);
    };
    int litPairs = 0, unlitPairs = 0, litDots = 0;
    const qreal side = kPitch * scale;
    for (int y = 0; y + kPitch < qMin(dots.height(), strip.dotWindow().height()); y += kPitch) {
        for (int x = 2; x <= 32; x += kPitch) {
            const QPoint here = centre(x, y);
            const qreal hereLuma = luma(picture.pixel(here)) - groundLuma;
            // Lit neighbours in a stroke, and unlit ones, have a valley darker than 40 % of
            // their centres between them.
            for (const QPoint &next : {QPoint(x + kPitch, y), QPoint(x, y + kPitch)}) {
                if (next.x() > 32 || isLit(x, y) != isLit(next.x(), next.y()))
                    continue;
                const QPoint there = centre(next.x(), next.y());
                const qreal centres = qMin(hereLuma, luma(picture.pixel(there)) - groundLuma);
                const qreal between = valley(picture, here, there) - groundLuma;
                QVERIFY2(centres > 0 && between < 0.4 * centres,
                         qPrintable(QStringLiteral("dots at %1,%2 and %3,%4: valley %5 of centres %6")
                                        .arg(x).arg(y).arg(next.x()).arg(next.y()).arg(between).arg(centres)));
                ++(isLit(x, y) ? litPairs : unlitPairs);
            }
            if (!isLit(x, y))
                continue;
            // A lit dot's light in the square of one pitch around it: a disc 60-70 % of the
            // pitch across (the light of the red channel, which the core keeps at full), and
            // its square's corners as dark as the ground.
            ++litDots;
            qreal light = 0;
            for (int py = int(std::ceil(here.y() + 0.5 - side / 2)); py < here.y() + 0.5 + side / 2; ++py)
                for (int px = int(std::ceil(here.x() + 0.5 - side / 2)); px < here.x() + 0.5 + side / 2; ++px)
                    light += qBound(0.0, qreal(qRed(picture.pixel(px, py)) - qRed(ground)) / (qRed(lit) - qRed(ground)), 1.0);
            const qreal across = 2 * std::sqrt(light / M_PI) / side;
            QVERIFY2(across >= 0.6 && across <= 0.7, qPrintable(QStringLiteral("dot at %1,%2 is %3 of its pitch across")
                                                                    .arg(x).arg(y).arg(across)));
            for (const QPointF &c : {QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 1), QPointF(1, 1)}) {
                const QPointF corner = (QPointF(x + 0.5, y + strip.stripTop() + 0.5) + c * kPitch / 2) * scale;
                QCOMPARE(picture.pixel(int(std::floor(corner.x())), int(std::floor(corner.y()))), ground);
            }
        }
    }
    QVERIFY(litDots > 50);
    QVERIFY(litPairs > 30);
    QVERIFY(unlitPairs > 300);
}

void TestLedGlow::litSegmentsGlow_data()
{
    scales();
}

void TestLedGlow::litSegmentsGlow()
{
    QFETCH(qreal, scale);
    ScriptedHost host;
    M_Degit digit;
    digit.setKeta(1);
    digit.setDegitStyle(1);
    digit.setBackColor(kGround);
    digit.setDegitForeColor(kLit);
    digit.setValue(8);
    const QImage picture = digit.glowSurface(scale);
    QCOMPARE(picture.size(), LedLook::scaledSize(digit.size(), scale));
    const QColor lit = colourFromBgr(kLit), ground = colourFromBgr(kGround);

    // Down the middle of the top bar from the position's edge: the ground, the bloom
    // fading in over the last half pixel of the board before the bar, the bar, and at its
    // middle a core nearer white than the bar's colour.
    const QRectF bar = SegmentFace::segmentShapes(1, 0).at(0).boundingRect();
    const int x = int(bar.center().x() * scale);
    auto share = [&](int y) {
        return qreal(picture.pixelColor(x, y).red() - ground.red()) / (lit.red() - ground.red());
    };
    // (A pixel less than half its own size out takes in the bar's smoothed edge.)
    qreal before = 0, bloom = 0;
    for (int y = 0; (y + 0.5) / scale < bar.top(); ++y) {
        const qreal out = bar.top() - (y + 0.5) / scale;
        const qreal light = share(y);
        QVERIFY2(out < 0.55 ? light >= before : light < 0.1, qPrintable(QStringLiteral("%1 out: %2").arg(out).arg(light)));
        before = light;
        if (out >= 0.5 / scale - 1e-9)
            bloom = qMax(bloom, light);
    }
    QVERIFY2(bloom > 0.05 && bloom < 0.5, qPrintable(QString::number(bloom)));
    const QColor core = picture.pixelColor(x, int(bar.center().y() * scale));
    QCOMPARE(core.red(), lit.red());
    QVERIFY2(core.green() > lit.green() + 20 && core.blue() > lit.blue() + 20, qPrintable(core.name()));
}

QTEST_MAIN(TestLedGlow)
#include "test_led_glow.moc"
