/*
 * Tests the Qt dialogs and timers of QtHost in a running application. Each dialog test queues a
 * zero-delay callback before it makes a blocking call; the dialog's own event loop then runs the
 * callback, which finds the active modal widget, copies what it shows into locals and rejects it.
 * The checks on those locals follow once the call has returned. The timer test opens no dialog and
 * turns the event loop by hand.
 */
#include "dialogs/QtHost.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>

class TestQtHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dateChooserIsJapanese();
    void messageTextCanBeCopied();
    void timersRunOnTheEventLoop();
};

// The desktop's timers are the event loop's: they run as it runs events, a single-shot one
// once, a repeating one until stopped, none once its context is gone.
void TestQtHost::timersRunOnTheEventLoop()
{
    QtHost host;
    auto context = std::make_unique<QObject>();
    int once = 0, repeated = 0;
    std::unique_ptr<HostTimer> single = host.makeTimer(context.get(), [&] { ++once; });
    single->setSingleShot(true);
    std::unique_ptr<HostTimer> repeating = host.makeTimer(context.get(), [&] { ++repeated; }, Qt::PreciseTimer);
    single->start(0);
    repeating->start(0);
    QVERIFY(single->isActive() && repeating->isActive());
    // Starting only arms a timer: even with a delay of 0 the callback waits for the event loop, so
    // the count is still 0.
    QCOMPARE(once, 0);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(once, 1);
    QVERIFY(!single->isActive());
    QVERIFY(repeated >= 2);
    repeating->stop();
    const int stopped = repeated;
    QCoreApplication::processEvents();
    QCOMPARE(repeated, stopped);
    // Armed again so that a shot is pending when the context goes; if it still fired, once would
    // reach 2.
    single->start(0);
    context.reset();
    QCoreApplication::processEvents();
    QCOMPARE(once, 1);
}

// A message naming a file: its text can be selected, to copy the path.
void TestQtHost::messageTextCanBeCopied()
{
    QtHost host;
    const QString path = QStringLiteral("/usr/share/doc/fb-207/guide/README-with-a-long-name-to-open.html");
    bool selectable = false;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(box);
        // Set up before the next check, because a failing QVERIFY leaves the lambda at once and a
        // box left open would keep messageBox from returning.
        const auto close = qScopeGuard([box] { box->reject(); });
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        selectable = label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
    });
    host.messageBox(nullptr, QStringLiteral("ユーザーズガイドをブラウザーで開けませんでした。\r\nファイル：") + path,
                    Host::Buttons::Ok, Host::Icon::Warning, QString());
    QVERIFY(selectable);
}

void TestQtHost::dateChooserIsJapanese()
{
    QtHost host;
    QString month, firstDay, lastDay;
    // Starts as true so that the last check fails if the callback ends early.
    bool weekNumbers = true;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        const auto close = qScopeGuard([dialog] { dialog->reject(); });
        auto *calendar = dialog->findChild<QCalendarWidget *>();
        QVERIFY(calendar);
        // What the chooser shows: the month button, the day names' row.
        if (auto *button = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton")))
            month = button->text();
        const QAbstractItemModel *days =
            calendar->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"))->model();
        // Row 0 of the calendar's model holds the day names, so a week from Sunday to Saturday has
        // 日 in the first column and 土 in the last.
        firstDay = days->index(0, 0).data().toString();
        lastDay = days->index(0, days->columnCount() - 1).data().toString();
        // Shown week numbers would add an eighth column to the seven days.
        weekNumbers = calendar->verticalHeaderFormat() != QCalendarWidget::NoVerticalHeader
                      || days->columnCount() != 7;
    });
    SystemTime date{};
    // The callback rejects the dialog, which must come back as false, no date chosen.
    QVERIFY(!host.chooseDate(nullptr, date));
    QCOMPARE(month, QString::number(host.now().date().month()) + QStringLiteral("月"));
    QCOMPARE(firstDay, QStringLiteral("日"));
    QCOMPARE(lastDay, QStringLiteral("土"));
    QVERIFY(!weekNumbers);
}

QTEST_MAIN(TestQtHost)
#include "test_qt_host.moc"
