// Step → screen on the live board: from the console's step (Command2_Click, what the step
// keys call) until the board's new picture is on the X server, for the LCD models beside
// the standard LED board, at scales 1 and 2:
//   BM_StepToScreen/<model>/<scale>   median_ms, p90_ms, worst_ms: to the first frame the
//                                     board flushes after the step call has returned (the
//                                     cells and the stop name); first_ms: median to the
//                                     first frame (the cells, painted while the refresh
//                                     lets events run); screen_diff_px: pixels where the
//                                     screen differed from the board drawn offscreen, on
//                                     every tenth step (the worst; with $LCD_STEP_PICTURES
//                                     a folder, both pictures of a difference are put there)
// Needs an X display (QT_QPA_PLATFORM=xcb) and the demo settings beside the program, which
// bench/lcd_board.sh gives it: it copies this program into a work folder with them and runs
// it under Xvfb with openbox. Demo route 77 (77 stops, two LCD pages) is stepped to its end
// and back, $LCD_STEPS steps (default 150) with $LCD_STEP_GAP_MS (default 200) of running
// event loop between them; the step's sound is not played.
#include "board/BoardPicture.h"
#include "board/Form1.h"
#include "board/Forms.h"
#include "board/LcdDisplay.h"
#include "boardmodel/BoardModels.h"
#include "console/frmCtl.h"
#include "dialogs/QtHost.h"
#include "fare/DataIo.h"
#include "settings/mdlIniIo.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Watches the board window's frames: the window's update request paints the widgets that
// are due and flushes them to its window, so the probe runs it itself and, when one of the
// watched widgets painted in it, asks the server for a pixel of the window. The reply comes
// after the server has taken the flushed picture: that moment is when the frame is shown.
class FrameProbe final : public QObject
{
public:
    FrameProbe(QWidget &window, QList<QWidget *> watched) : m_window(window)
    {
        m_window.installEventFilter(this);
        for (QWidget *widget : watched) {
            m_watched.insert(widget);
            widget->installEventFilter(this);
        }
    }
    ~FrameProbe() override
    {
        m_window.removeEventFilter(this);
        for (QObject *widget : std::as_const(m_watched))
            widget->removeEventFilter(this);
    }

    // When each frame that painted a watched widget was shown.
    std::vector<Clock::time_point> shown;
    // Run once after the next such frame is shown, before anything else runs.
    std::function<void()> afterNextFrame;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_watched.contains(watched))
            m_painted = true;
        if (watched != &m_window || event->type() != QEvent::UpdateRequest || m_inside)
            return false;
        m_inside = true;
        m_painted = false;
        // Not through a filter: QObject::event is the widget's own handler.
        static_cast<QObject &>(m_window).event(event);
        m_inside = false;
        if (m_painted) {
            if (QScreen *screen = m_window.screen())
                screen->grabWindow(m_window.winId(), 0, 0, 1, 1);
            shown.push_back(Clock::now());
            if (afterNextFrame)
                std::exchange(afterNextFrame, nullptr)();
        }
        return true;
    }

private:
    QWidget &m_window;
    QSet<QObject *> m_watched;
    bool m_inside = false;
    bool m_painted = false;
};

// Runs the event loop for `ms`, or until `done` holds (checked after each batch of events;
// a timer wakes the loop to look at the time).
template <typename Done>
bool runEvents(int ms, Done done)
{
    const QDeadlineTimer deadline(ms);
    QTimer wake;
    wake.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void runFor(int ms)
{
    runEvents(ms, [] { return false; });
}

const BoardModel *builtInModel(const QString &id)
{
    for (const auto *models : {&BoardModels::builtIn(), &BoardModels::builtInLcd()})
        for (const BoardModel &model : *models)
            if (model.id == id)
                return &model;
    return nullptr;
}

// Pixels of the board's window on the screen that differ from the board drawn offscreen
// (BoardPicture), away from its rounded corners.
qint64 screenDifference(Form1 &board)
{
    QScreen *screen = board.screen();
    if (!screen)
        return -1;
    const QImage shown = screen->grabWindow(board.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = boardPicture(board).convertToFormat(QImage::Format_RGB32);
    if (shown.size() != drawn.size())
        return shown.width() * qint64(shown.height());
    const int inset = 12 * board.scale();
    qint64 differ = 0;
    for (int y = inset; y < shown.height() - inset; ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        for (int x = inset; x < shown.width() - inset; ++x)
            differ += (a[x] & 0xffffff) != (b[x] & 0xffffff);
    }
    const QString folder = qEnvironmentVariable("LCD_STEP_PICTURES");
    if (differ > 0 && !folder.isEmpty()) {
        const QString name = QStringLiteral("%1/%2-%3").arg(folder, board.chosenModel().id).arg(board.scale());
        shown.save(name + QStringLiteral("-screen.png"));
        drawn.save(name + QStringLiteral("-drawn.png"));
    }
    return differ;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_StepToScreen(benchmark::State &state, const char *modelId)
{
    const int scale = int(state.range(0));
    const int steps = environmentNumber("LCD_STEPS", 150);
    const int gapMs = environmentNumber("LCD_STEP_GAP_MS", 200);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return state.SkipWithError("needs an X display: run it through bench/lcd_board.sh");
    if (!QFileInfo::exists(SettingsFile::path()))
        return state.SkipWithError("no settings beside the program: run it through bench/lcd_board.sh");
    const BoardModel *model = builtInModel(QString::fromLatin1(modelId));
    if (!model)
        return state.SkipWithError("no such built-in model");

    QtHost desktop;
    installHost(&desktop);
    const auto uninstall = qScopeGuard([] { installHost(nullptr); });
    for (auto _ : state) {
        Forms forms;
        Form1 &board = forms.form1();
        board.Form_Load();
        board.show();
        board.setModel(*model);
        board.setScale(scale);
        if (board.scale() != scale)
            return state.SkipWithError("the board at this scale does not fit the screen");
        forms.ctl().setSoundPlayer([](const QString &, const QString &, bool, int) {});
        if (!runEvents(10'000, [&] { return board.windowHandle() && board.windowHandle()->isExposed(); }))
            return state.SkipWithError("the board was not shown");
        forms.ctl().Label2(0)->setText(QStringLiteral("77"));
        forms.ctl().Label2(2)->setText(QStringLiteral("1"));
        forms.ctl().Command1_Click(1);
        DataIo &data = forms.data();
        if (data.DataCount < 2)
            return state.SkipWithError("demo route 77 did not load");
        runFor(500);

        QList<QWidget *> watched;
        if (LcdDisplay *lcd = board.lcd())
            watched << lcd;
        else
            watched = board.findChildren<QWidget *>() << &board;
        FrameProbe probe(board, watched);
        std::vector<double> full, first;
        qint64 worstDifference = 0;
        int direction = 1;
        for (int i = 0; i < steps; ++i) {
            runFor(gapMs);
            if (data.CurIndex + direction < 0 || data.CurIndex + direction >= data.DataCount)
                direction = -direction;
            const int target = data.CurIndex + direction;
            const size_t before = probe.shown.size();
            const Clock::time_point start = Clock::now();
            forms.ctl().Command2_Click(direction > 0 ? 1 : 0);
            const size_t inCall = probe.shown.size() - before;
            if (data.CurIndex != target)
                return state.SkipWithError("the step did not move the board");
            // The stop name comes after the refresh: its frame is the step's whole picture.
            // A step whose picture was whole already (nothing left to paint) ends at the
            // last frame shown during the call. Every tenth step that frame is compared with
            // the board drawn offscreen as it comes, before a timer can change the board.
            if (i % 10 == 9)
                probe.afterNextFrame = [&] { worstDifference = std::max(worstDifference, screenDifference(board)); };
            const bool after = runEvents(1000, [&] { return probe.shown.size() > before + inCall; });
            probe.afterNextFrame = nullptr;
            if (!after && inCall == 0)
                return state.SkipWithError("no frame came after the step");
            const Clock::time_point end = probe.shown[before + inCall - (after ? 0 : 1)];
            full.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            first.push_back(std::chrono::duration<double, std::milli>(probe.shown[before] - start).count());
        }
        state.SetIterationTime(median(full) / 1000);
        std::vector<double> sorted = full;
        std::sort(sorted.begin(), sorted.end());
        state.counters["median_ms"] = median(full);
        state.counters["p90_ms"] = sorted[sorted.size() * 9 / 10];
        state.counters["worst_ms"] = sorted.back();
        state.counters["first_ms"] = median(first);
        state.counters["screen_diff_px"] = double(worstDifference);
        state.SetLabel(QStringLiteral("%1 steps, window %2x%3")
                           .arg(full.size())
                           .arg(board.width())
                           .arg(board.height())
                           .toStdString());
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_StepToScreen, standard, "standard")->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StepToScreen, lcd_white, "lcd-white")->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StepToScreen, lcd_black, "lcd-black")->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
