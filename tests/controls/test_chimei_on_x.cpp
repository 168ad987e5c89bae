// The strip on a real X display (tests/controls/on_x.sh starts one): the server shows the
// window itself, and what is on the screen is what the strip draws, through a pass, a new
// name, a hidden and a moved strip.
#include "controls/ChimeiCtl_B.h"

#include "ScriptedHost.h"

#include <QApplication>
#include <QFrame>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>

namespace {

const QString kSeven = QStringLiteral("市民病院前東口");

} // namespace

class TestChimeiOnX : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void serverShowsTheStrip_data();
    void serverShowsTheStrip();
    void hiddenAndMoved();
    void enlargedElsewhere_data();
    void enlargedElsewhere();

private:
    // The screen where the strip's window is, and the window as the strip paints it.
    QImage shown() const;
    QImage drawn();
    void frame();

    ScriptedHost *m_host = nullptr;
    QWidget *m_board = nullptr;
    ChimeiCtl_B *m_strip = nullptr;
    int m_paints = 0; // of the viewport
};

void TestChimeiOnX::init()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs the X display on_x.sh starts");
    m_host = new ScriptedHost;
    m_board = new QWidget;
    m_board->resize(120, 280);
    m_board->setStyleSheet(QStringLiteral("background: #206020"));
    m_strip = new ChimeiCtl_B(m_board);
    m_strip->placeWindow(QPoint(30, 30));
    m_strip->setUnlitDots(true);
    struct Spy : QObject
    {
        int *paints;
        bool eventFilter(QObject *, QEvent *e) override
        {
            *paints += e->type() == QEvent::Paint;
            return false;
        }
    };
    auto *spy = new Spy;
    spy->setParent(m_board);
    spy->paints = &m_paints;
    m_strip->Picture2()->installEventFilter(spy);
    m_board->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_board));
}

void TestChimeiOnX::cleanup()
{
    delete m_board;
    delete m_host;
}

QImage TestChimeiOnX::shown() const
{
    QCoreApplication::processEvents();
    const QRect window = m_strip->dotWindow();
    const QPoint at = m_strip->Picture2()->mapTo(m_board, window.topLeft());
    return m_board->screen()
        ->grabWindow(m_board->winId(), at.x(), at.y(), window.width(), window.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage TestChimeiOnX::drawn()
{
    // A painting of its own, not counted as the strip's.
    const int paints = m_paints;
    const QImage image = m_strip->Picture2()->grab(m_strip->dotWindow()).toImage().convertToFormat(QImage::Format_RGB32);
    m_paints = paints;
    return image;
}

void TestChimeiOnX::frame()
{
    m_host->advance(ChimeiCtl_B::kFrameMs);
}

void TestChimeiOnX::serverShowsTheStrip_data()
{
    QTest::addColumn<int>("speed");
    QTest::newRow("board's 5") << 5;
    QTest::newRow("more than the window a frame") << 2000;
}

void TestChimeiOnX::serverShowsTheStrip()
{
    // Through a pass, its pause and the next pass, and a new name half-way, the screen
    // shows what the strip paints, and the steps paint nothing.
    QFETCH(int, speed);
    m_strip->setSpeed(qint16(speed));
    m_strip->setScrollStartWait(200);
    m_strip->SetChimei(kSeven);
    QVERIFY(m_strip->isShownByServer());
    QCOMPARE(shown(), drawn());
    QCoreApplication::processEvents();
    const int paints = m_paints;
    int moves = 0;
    for (int n = 0; n < 2000 && m_strip->passesRead() < 1; ++n) {
        const int top = m_strip->stripTop();
        frame();
        moves += m_strip->stripTop() != top;
        QVERIFY2(shown() == drawn(), qPrintable(QStringLiteral("frame %1, top %2").arg(n).arg(m_strip->stripTop())));
    }
    QVERIFY(moves > 0);
    for (int n = 0; n < 150; ++n) {
        frame();
        QVERIFY2(shown() == drawn(), qPrintable(QStringLiteral("after the pass, frame %1").arg(n)));
    }
    m_paints -= paints;
    QCOMPARE(m_paints, 0);
    m_strip->SetChimei(QStringLiteral("駅"));
    QCOMPARE(shown(), drawn());
    m_strip->SetChimei(QStringLiteral("中央郵便局前北口"));
    for (int n = 0; n < 40; ++n) {
        frame();
        QVERIFY2(shown() == drawn(), qPrintable(QStringLiteral("new name, frame %1").arg(n)));
    }
}

void TestChimeiOnX::hiddenAndMoved()
{
    // A hidden strip leaves the board showing where it was; shown again at another place,
    // the strip is there, and it scrolls there.
    m_strip->setSpeed(137);
    m_strip->setScrollStartWait(0);
    m_strip->SetChimei(kSeven);
    for (int n = 0; n < 5; ++n)
        frame();
    const QImage strip = shown();
    QCOMPARE(strip, drawn());
    m_strip->hide();
    const QColor board = shown().pixelColor(17, 96);
    QCOMPARE(board, QColor(0x20, 0x60, 0x20));
    QVERIFY(!m_strip->isShownByServer());
    m_strip->placeWindow(QPoint(60, 40));
    m_strip->show();
    QVERIFY(m_strip->isShownByServer());
    QCOMPARE(shown(), drawn());
    for (int n = 0; n < 20; ++n) {
        frame();
        QVERIFY2(shown() == drawn(), qPrintable(QStringLiteral("moved, frame %1").arg(n)));
    }
}

void TestChimeiOnX::enlargedElsewhere_data()
{
    QTest::addColumn<LedDrawing>("look");
    QTest::newRow("glow") << LedDrawing::Glow;
    QTest::newRow("pixels") << LedDrawing::Pixels;
}

void TestChimeiOnX::enlargedElsewhere()
{
    // Drawn off the screen for an enlarged picture of it (as the enlarged board draws its
    // face), the strip is shown by the server where that picture shows it, twice as large
    // and in the LED drawing's look, through its steps.
    QFETCH(LedDrawing, look);
    QWidget face;
    face.setAttribute(Qt::WA_DontShowOnScreen);
    face.resize(120, 280);
    auto *strip = new ChimeiCtl_B(&face);
    strip->placeWindow(QPoint(30, 30));
    strip->setLedDrawing(look);
    strip->setSpeed(137);
    strip->setScrollStartWait(0);
    face.show();
    m_board->resize(240, 560);
    strip->setShownIn(m_board, QPoint(60, 60), 2);
    QVERIFY(strip->isShownByServer());
    strip->SetChimei(kSeven);
    const QSize size = strip->dotWindow().size() * 2;
    auto enlarged = [&] {
        QImage image(size, QImage::Format_RGB32);
        QPainter p(&image);
        p.scale(2, 2);
        strip->Picture2()->render(&p, QPoint(), QRegion(strip->dotWindow()), QWidget::DrawChildren);
        return image;
    };
    auto onScreen = [&] {
        QCoreApplication::processEvents();
        return m_board->screen()->grabWindow(m_board->winId(), 60, 60, size.width(), size.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    int moves = 0;
    for (int n = 0; n < 30; ++n) {
        const int top = strip->stripTop();
        m_host->advance(ChimeiCtl_B::kFrameMs);
        moves += strip->stripTop() != top;
        // The server is a process of its own: on a loaded machine a frame's copy may reach the
        // screen a moment after the grab asks for it. The virtual clock stands still meanwhile.
        QTRY_VERIFY2_WITH_TIMEOUT(onScreen() == enlarged(),
                                  qPrintable(QStringLiteral("frame %1, top %2").arg(n).arg(strip->stripTop())), 2000);
    }
    QCOMPARE(moves, 30);
    strip->setShownIn(nullptr, QPoint(), 1);
    QVERIFY(!strip->isShownByServer());
}

QTEST_MAIN(TestChimeiOnX)
#include "test_chimei_on_x.moc"
