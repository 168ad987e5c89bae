#include "controls/ChimeiCtl_B.h"
#include "platform_gui/Colour.h"

#include "ScriptedHost.h"

#include <QFrame>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>

namespace {

const QString kSeven = QStringLiteral("市民病院前東口");   // 224-pixel strip, 608-pixel pass
constexpr int kStepsPerMs = ChimeiCtl_B::kScrollStepsPerSecond / 1000;
constexpr int kFrameMs = ChimeiCtl_B::kFrameMs;

} // namespace

class TestChimeiScroll : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void passAndPause();
    void keepsScrollingOnItsOwn();
    void speedZeroBecomesOne();
    void wholeDotSteps_data();
    void wholeDotSteps();
    void scrollRepaintsOnlyTheStrip();
    void screenShowsTheStripAsDrawn_data();
    void screenShowsTheStripAsDrawn();
    void noWaitReentersAtOnce();
    void newNameEndsScroll_data();
    void newNameEndsScroll();
    void speedChangeTakesEffectAtOnce();
    void faceChangesWaitForNextName();
    void backColourBlanksMovingStrip();
    void stallDoesNotJump();
    void passesRead();

private:
    // Lets `ms` of virtual time pass; the strip's frame timer runs on the way.
    void run(int ms) { m_host->advance(ms); }

    ScriptedHost *m_host = nullptr;
    ChimeiCtl_B *m_ctl = nullptr;
};

void TestChimeiScroll::init()
{
    m_host = new ScriptedHost;
    m_ctl = new ChimeiCtl_B;
}

void TestChimeiScroll::cleanup()
{
    delete m_ctl;
    delete m_host;
}

void TestChimeiScroll::passAndPause()
{
    m_ctl->setSpeed(200); // one pixel per step
    m_ctl->setScrollStartWait(1500);
    m_ctl->SetChimei(kSeven);
    QCOMPARE(m_ctl->Picture1().height(), 224);
    QVERIFY(m_ctl->isScrolling());

    // The pause before the first pass: the viewport shows only background.
    run(1499);
    QCOMPARE(m_ctl->stripTop(), 192);
    run(1);
    QCOMPARE(m_ctl->stripTop(), 192);
    // Then the strip moves once a frame, by the steps of the frame.
    run(kFrameMs - 1);
    QCOMPARE(m_ctl->stripTop(), 192);
    run(1);
    QCOMPARE(m_ctl->stripTop(), 192 - kFrameMs * kStepsPerMs);
    run(5 * kFrameMs);
    QCOMPARE(m_ctl->stripTop(), 192 - 6 * kFrameMs * kStepsPerMs);

    // 608 steps make the pass, 19 frames: 192 in, 224 through, 192 of background after the
    // last cell.
    run(13 * kFrameMs - 1);
    QCOMPARE(m_ctl->stripTop(), 192 - 18 * kFrameMs * kStepsPerMs);
    run(1);
    QCOMPARE(m_ctl->stripTop(), 192);

    // Pause again, then the next pass from below.
    run(1499);
    QCOMPARE(m_ctl->stripTop(), 192);
    run(1);
    QCOMPARE(m_ctl->stripTop(), 192);
    run(kFrameMs);
    QCOMPARE(m_ctl->stripTop(), 192 - kFrameMs * kStepsPerMs);
}

void TestChimeiScroll::keepsScrollingOnItsOwn()
{
    // Nothing but the clock moves it: through ten seconds of passes and pauses, every quarter
    // of a second the strip stands where the pace puts it, give or take a frame's move.
    m_ctl->setSpeed(20); // 200 pixels a second: a pass of 608 pixels takes 3.04 s
    m_ctl->setScrollStartWait(1500);
    m_ctl->SetChimei(kSeven);
    auto expected = [](int ms) {
        if (ms < 1500)
            return 192.0;
        const int inCycle = (ms - 1500) % (3040 + 1500);
        return inCycle < 3040 ? 192 - inCycle * 0.2 : 192.0;
    };
    for (int ms = 250; ms <= 10'000; ms += 250) {
        run(250);
        QVERIFY2(qAbs(m_ctl->stripTop() - expected(ms)) <= 1 + kFrameMs * 0.2,
                 qPrintable(QStringLiteral("at %1 ms: top %2, %3 expected").arg(ms).arg(m_ctl->stripTop()).arg(expected(ms))));
    }
    QCOMPARE(m_ctl->passesRead(), 2);
}

void TestChimeiScroll::speedZeroBecomesOne()
{
    m_ctl->setSpeed(0);
    m_ctl->setScrollStartWait(200);
    m_ctl->SetChimei(kSeven);
    QCOMPARE(m_ctl->Speed(), 0);
    run(200);
    QCOMPARE(m_ctl->Speed(), 1);
    // 1/200 pixel per step: the strip moves by a whole dot (2 pixels) once the exact
    // position has gone half of it, after 200 steps.
    run(198 / kStepsPerMs);
    QCOMPARE(m_ctl->stripTop(), 192);
    run(4 / kStepsPerMs);
    QCOMPARE(m_ctl->stripTop(), 190);
}

void TestChimeiScroll::wholeDotSteps_data()
{
    QTest::addColumn<int>("speed");
    QTest::newRow("1") << 1;
    QTest::newRow("board's 5") << 5;
    QTest::newRow("7") << 7;
    QTest::newRow("137") << 137;
    QTest::newRow("console's fastest") << 2000;
}

void TestChimeiScroll::wholeDotSteps()
{
    // At every frame the strip stands at an even pixel, so its dots stay on the window's dot
    // rows; on average it still moves Speed/200 pixel a step.
    QFETCH(int, speed);
    m_ctl->setSpeed(qint16(speed));
    m_ctl->setScrollStartWait(0);
    const QString twenty = QStringLiteral("国立中央総合病院前北口通り三丁目交差点前");
    m_ctl->SetChimei(twenty);
    // Without a wait the pause ends a millisecond on, and the frames follow from there.
    run(1);
    // Within the first pass (it ends once the strip's top passes -832).
    int frames = 0;
    while (frames < 200 && m_ctl->stripTop() - speed * 16 * kStepsPerMs / 200 > -820) {
        run(kFrameMs);
        ++frames;
        const int top = m_ctl->stripTop();
        QVERIFY2(top % 2 == 0, qPrintable(QStringLiteral("frame %1: top %2").arg(frames).arg(top)));
    }
    const double exact = 192.0 - (1 + frames * kFrameMs) * kStepsPerMs * speed / 200.0;
    QVERIFY2(qAbs(m_ctl->stripTop() - exact) <= 1,
             qPrintable(QStringLiteral("%1 against %2").arg(m_ctl->stripTop()).arg(exact)));
}

void TestChimeiScroll::scrollRepaintsOnlyTheStrip()
{
    // A board behind the strip that counts its paintings.
    struct Board : QWidget
    {
        int paints = 0;
        void paintEvent(QPaintEvent *) override { ++paints; }
    } board;
    board.resize(100, 260);
    auto *strip = new ChimeiCtl_B(&board);
    strip->placeWindow(QPoint(30, 30));
    strip->setSpeed(200);
    strip->setScrollStartWait(0);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    strip->SetChimei(kSeven);
    QCoreApplication::processEvents();
    const int before = board.paints;

    QList<QRect> painted;
    struct Spy : QObject
    {
        QList<QRect> *rects;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                rects->append(static_cast<QPaintEvent *>(e)->rect());
            return false;
        }
    } spy;
    spy.rects = &painted;
    strip->Picture2()->installEventFilter(&spy);
    for (int frame = 0; frame < 10; ++frame) {
        m_host->advance(kFrameMs);
        QCoreApplication::processEvents();
    }
    QCOMPARE(board.paints, before);
    QVERIFY(!painted.isEmpty());
    for (const QRect &r : painted)
        QVERIFY(strip->dotWindow().contains(r));
}

void TestChimeiScroll::screenShowsTheStripAsDrawn_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<bool>("unlitDots");
    QTest::newRow("board's 5, unlit dots") << 5 << true;
    QTest::newRow("137") << 137 << false;
    QTest::newRow("more than the window a frame") << 2000 << true;
}

void TestChimeiScroll::screenShowsTheStripAsDrawn()
{
    // A step moves the pixels already on the screen and draws only the rows that came into
    // view: at every frame of a pass, its pause and the next pass, and across a new name, the
    // screen shows what a full painting of the window shows, and a step paints no more rows
    // than it moved.
    QFETCH(int, speed);
    QFETCH(bool, unlitDots);
    QWidget board;
    board.resize(100, 260);
    auto *strip = new ChimeiCtl_B(&board);
    strip->placeWindow(QPoint(30, 30));
    strip->setSpeed(qint16(speed));
    strip->setScrollStartWait(200);
    strip->setUnlitDots(unlitDots);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));

    int paintedRows = 0;
    struct Spy : QObject
    {
        int *rows;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                *rows += static_cast<QPaintEvent *>(e)->region().boundingRect().height();
            return false;
        }
    } spy;
    spy.rows = &paintedRows;
    strip->Picture2()->installEventFilter(&spy);

    const QRect window = strip->dotWindow();
    const QRect onBoard(strip->Picture2()->mapTo(&board, window.topLeft()), window.size());
    // One frame: whether the screen then shows what a full painting shows, how far the
    // strip moved and how many rows were painted.
    struct Frame
    {
        bool same;
        int moved, painted;
    };
    auto frame = [&]() {
        const int before = strip->stripTop();
        paintedRows = 0;
        m_host->advance(kFrameMs);
        QCoreApplication::processEvents();
        const int painted = paintedRows;
        const QImage shown = board.screen()
                                 ->grabWindow(board.winId(), onBoard.x(), onBoard.y(), onBoard.width(), onBoard.height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage drawn = strip->Picture2()->grab(window).toImage().convertToFormat(QImage::Format_RGB32);
        return Frame{shown == drawn, qAbs(strip->stripTop() - before), painted};
    };
    auto where = [&](const char *when, int n) {
        return QStringLiteral("%1 %2: top %3").arg(QLatin1String(when)).arg(n).arg(strip->stripTop()).toUtf8();
    };

    strip->SetChimei(kSeven);
    int moves = 0, movesWithin = 0;
    for (int n = 0; n < 2000 && strip->passesRead() < 1; ++n) {
        const Frame f = frame();
        QVERIFY2(f.same, where("frame", n).constData());
        moves += f.moved > 0;
        if (f.moved > 0 && f.moved < window.height()) {
            ++movesWithin;
            QVERIFY2(f.painted <= f.moved, qPrintable(QStringLiteral("frame %1: %2 rows painted for a step of %3")
                                                          .arg(n)
                                                          .arg(f.painted)
                                                          .arg(f.moved)));
        }
    }
    QCOMPARE(strip->passesRead(), 1);
    QVERIFY(moves > 0);
    // A frame's move that stays within the window moved the pixels on the screen.
    QCOMPARE(movesWithin > 0, speed * kStepsPerMs * kFrameMs / 200 < window.height());
    // On through the end of the pass, the pause and into the next pass, then a new name.
    for (int n = 0; n < 150; ++n)
        QVERIFY2(frame().same, where("after the pass, frame", n).constData());
    strip->SetChimei(QStringLiteral("中央郵便局前北口"));
    for (int n = 0; n < 40; ++n)
        QVERIFY2(frame().same, where("new name, frame", n).constData());
}

void TestChimeiScroll::noWaitReentersAtOnce()
{
    m_ctl->setSpeed(2000); // ten pixels per step
    m_ctl->setScrollStartWait(0);
    m_ctl->SetChimei(kSeven);
    // The frames come at 1, 17 and 33 ms. Step 61 (30.5 ms) ends the pass at
    // 192 - 610 <= -416; the frame at 33 ms already shows steps 62 to 66 of the next.
    run(1 + kFrameMs);
    QCOMPARE(m_ctl->stripTop(), 192 - (1 + kFrameMs) * kStepsPerMs * 10);
    run(kFrameMs);
    QCOMPARE(m_ctl->stripTop(), 192 - ((1 + 2 * kFrameMs) * kStepsPerMs - 61) * 10);
}

void TestChimeiScroll::newNameEndsScroll_data()
{
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("top");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("short name stands centred") << QStringLiteral("駅") << 0 << false;
    QTest::newRow("empty name leaves it blank") << QString() << 0 << false;
    QTest::newRow("long name starts its own scroll") << QStringLiteral("中央郵便局前北口") << 192 << true;
}

void TestChimeiScroll::newNameEndsScroll()
{
    QFETCH(QString, next);
    QFETCH(int, top);
    QFETCH(bool, scrolls);

    m_ctl->setSpeed(200);
    m_ctl->setScrollStartWait(1000);
    m_ctl->SetChimei(kSeven);
    run(1200);
    QVERIFY(m_ctl->stripTop() < 0);

    m_ctl->SetChimei(next);
    const QImage drawn = m_ctl->Picture1();
    QCOMPARE(m_ctl->stripTop(), top);
    QCOMPARE(m_ctl->isScrolling(), scrolls);
    // A name that stands still leaves no timer running.
    QCOMPARE(m_host->activeTimers(), scrolls ? 1 : 0);
    // Half a second on: a still name has not moved; a new long one is still in its pause.
    run(500);
    QCOMPARE(m_ctl->stripTop(), top);
    QCOMPARE(m_ctl->Picture1(), drawn);
}

void TestChimeiScroll::speedChangeTakesEffectAtOnce()
{
    m_ctl->setSpeed(200);
    m_ctl->setScrollStartWait(0);
    m_ctl->SetChimei(kSeven);
    // Between the frames at 17 and 33 ms: what ran at the old speed shows at once, the rest
    // of the frame runs at the new one.
    run(1 + kFrameMs + 6);
    QCOMPARE(m_ctl->stripTop(), 192 - (1 + kFrameMs) * kStepsPerMs);
    m_ctl->setSpeed(400);
    QCOMPARE(m_ctl->stripTop(), 192 - (1 + kFrameMs + 6) * kStepsPerMs);
    run(10);
    QCOMPARE(m_ctl->stripTop(), 192 - (1 + kFrameMs + 6) * kStepsPerMs - 10 * kStepsPerMs * 2);
}

void TestChimeiScroll::faceChangesWaitForNextName()
{
    m_ctl->setScrollStartWait(0);
    m_ctl->SetChimei(kSeven);
    const QImage drawn = m_ctl->Picture1();
    m_ctl->setFontMode(1);
    m_ctl->setFontBold(true);
    m_ctl->setMode(0);
    run(50);
    QCOMPARE(m_ctl->Picture1(), drawn);
    m_ctl->SetChimei(kSeven);
    QVERIFY(m_ctl->Picture1() != drawn);
}

void TestChimeiScroll::backColourBlanksMovingStrip()
{
    m_ctl->setSpeed(200);
    m_ctl->setScrollStartWait(0);
    m_ctl->SetChimei(kSeven);
    run(1 + 6 * kFrameMs);
    m_ctl->setBackColor(0x203040);
    run(kFrameMs);
    const QImage strip = m_ctl->Picture1();
    QCOMPARE(strip.height(), 224);
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            QCOMPARE(QColor(strip.pixel(x, y)), colourFromBgr(0x203040));
    QCOMPARE(m_ctl->stripTop(), 192 - (1 + 7 * kFrameMs) * kStepsPerMs);
}

void TestChimeiScroll::stallDoesNotJump()
{
    // Three seconds without a frame (the program's thread was busy): the late frame carries
    // on from where the strip stood, catching up no more than one frame's limit.
    m_ctl->setSpeed(200);
    m_ctl->setScrollStartWait(0);
    m_ctl->SetChimei(kSeven);
    run(1 + kFrameMs);
    const int before = m_ctl->stripTop();
    m_host->stall(3000);
    QCOMPARE(m_ctl->stripTop(), before);
    m_host->doEvents();
    QCOMPARE(m_ctl->stripTop(), before - ChimeiCtl_B::kMaxCatchUpMs * kStepsPerMs);
}

void TestChimeiScroll::passesRead()
{
    // At speed 5 (50 pixels a second) the seven cells have passed once, their last cell gone
    // over the top, after the pause and 192 + 224 pixels: 1.5 + 8.32 s.
    m_ctl->SetChimei(kSeven);
    QCOMPARE(m_ctl->passesRead(), 0);
    QVERIFY(!m_ctl->isMidPass());
    run(1600);
    QVERIFY(m_ctl->isMidPass());
    run(9780 - 1600);
    QCOMPARE(m_ctl->passesRead(), 0);
    run(60);
    QCOMPARE(m_ctl->passesRead(), 1);
    QVERIFY(!m_ctl->isMidPass());
    // The second pass counts again; a new name starts from none.
    run(1500 + 3840 + 9820);
    QCOMPARE(m_ctl->passesRead(), 2);
    m_ctl->SetChimei(kSeven);
    QCOMPARE(m_ctl->passesRead(), 0);
}

QTEST_MAIN(TestChimeiScroll)
#include "test_chimei_scroll.moc"
