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
};

// A message naming a file: its text can be selected, to copy the path.
void TestQtHost::messageTextCanBeCopied()
{
    QtHost host;
    const QString path = QStringLiteral("/usr/share/doc/fb-207/guide/README-with-a-long-name-to-open.html");
    bool selectable = false;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(box);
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
        firstDay = days->index(0, 0).data().toString();
        lastDay = days->index(0, days->columnCount() - 1).data().toString();
        weekNumbers = calendar->verticalHeaderFormat() != QCalendarWidget::NoVerticalHeader
                      || days->columnCount() != 7;
    });
    SystemTime date{};
    QVERIFY(!host.chooseDate(nullptr, date));
    QCOMPARE(month, QString::number(host.now().date().month()) + QStringLiteral("月"));
    QCOMPARE(firstDay, QStringLiteral("日"));
    QCOMPARE(lastDay, QStringLiteral("土"));
    QVERIFY(!weekNumbers);
}

QTEST_MAIN(TestQtHost)
#include "test_qt_host.moc"
