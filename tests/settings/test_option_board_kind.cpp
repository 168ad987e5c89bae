// The options on an LCD board: what it does not use is greyed, saying why, and every
// control's caption and own enabled state is as on an LED board, before, during and after.
#include "board/Form1.h"
#include "board/Forms.h"
#include "boardmodel/BoardModels.h"
#include "settings/OptionWidgets.h"
#include "settings/frmOption.h"

#include "ScriptedHost.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each widget of the dialog but those in `greyed`, in the order of the dialog's children,
// with its caption and whether it would be enabled were the widgets around it: what the
// rules of the dialog decide.
QStringList ownStates(const frmOption &dialog, const QList<QWidget *> &greyed)
{
    QStringList states;
    for (const QWidget *w : dialog.findChildren<QWidget *>()) {
        if (greyed.contains(w))
            continue;
        QString caption;
        if (auto *button = qobject_cast<const QAbstractButton *>(w))
            caption = button->text();
        else if (auto *label = qobject_cast<const QLabel *>(w))
            caption = label->text();
        else if (auto *box = qobject_cast<const QGroupBox *>(w))
            caption = box->title();
        const bool own = w->isEnabledTo(w->parentWidget());
        states << QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(w->metaObject()->className()), caption,
                                                 own ? QStringLiteral("+") : QStringLiteral("-"));
    }
    return states;
}

} // namespace

class TestOptionBoardKind : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void greyedOnLcd_data();
    void greyedOnLcd();
};

void TestOptionBoardKind::greyedOnLcd_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("lcd-white") << "lcd-white";
    QTest::newRow("lcd-black") << "lcd-black";
}

void TestOptionBoardKind::greyedOnLcd()
{
    QFETCH(QString, model);
    ScriptedHost host;
    QTemporaryDir folder;
    host.setProgramFolder(folder.path());
    Forms forms;
    forms.form1().Form_Load();
    frmOption &d = forms.option();
    // Some rules in a state other than the first start's: the pictures one by one, the
    // ticket numbers off.
    forms.settings().setNumber(Setting::PanelEach, -1);
    forms.settings().setNumber(Setting::UseAutoSeiriNum, 0);
    QVERIFY(!d.Frame3()->isEnabled() && d.Frame6(0)->isEnabled());

    struct Unused
    {
        QWidget *control;
        QString reason;
    };
    const Unused unused[] = {
        {d.Frame1(1), QStringLiteral("LCD の盤は整理券番号を画面に描き、パネルの画像もないので、このページの設定は使われません")},
        {d.Frame5(0), QStringLiteral("LCD の盤は運賃と時計を画面の配色で描くので、数字の色は使われません")},
        {d.Frame1(3), QStringLiteral("LCD の盤には停留所名の帯がないので、帯の設定は使われません")},
    };
    QList<QWidget *> greyed;
    for (const Unused &u : unused)
        greyed << u.control;
    // Controls that an LCD uses as an LED board does.
    QList<QWidget *> used;
    used << d.Frame1(0) << d.Frame5(1) << d.Combo4(4) << d.Frame1(4) << d.Frame1(5) << d.Command4();
    auto usedEnabled = [&used] {
        QList<bool> enabled;
        for (QWidget *w : used)
            enabled << w->isEnabled();
        return enabled;
    };
    for (const Unused &u : unused) {
        QVERIFY(u.control->isEnabled());
        QCOMPARE(u.control->toolTip(), QString());
    }
    const QStringList led = ownStates(d, greyed);
    const QList<bool> ledUsed = usedEnabled();

    forms.form1().setModel(BoardModels::find(model, QString()).value());
    for (const Unused &u : unused) {
        QVERIFY(!u.control->isEnabled());
        QCOMPARE(u.control->toolTip(), u.reason);
    }
    // What they hold is greyed with them: a colour button, the ticket-number switch, a
    // picture's file box.
    QVERIFY(!d.Command8(0)->isEnabled() && !d.Check1()->isEnabled() && !d.txtSelectPanel(0)->isEnabled());
    QCOMPARE(usedEnabled(), ledUsed);
    QCOMPARE(ownStates(d, greyed), led);

    // The rules go on while greyed: the ticket numbers switched on enable their frame once
    // an LED board is back.
    forms.settings().setNumber(Setting::UseAutoSeiriNum, 1);
    forms.form1().setModel(BoardModels::standard());
    for (const Unused &u : unused) {
        QVERIFY(u.control->isEnabled());
        QCOMPARE(u.control->toolTip(), QString());
    }
    QVERIFY(d.Frame3()->isEnabled() && d.Frame6(0)->isEnabled() && d.Command8(0)->isEnabled());
    QStringList after = ownStates(d, greyed);
    QCOMPARE(after.size(), led.size());
    QCOMPARE(usedEnabled(), ledUsed);
    // Only the ticket numbers' frame differs from before, as its rule said.
    QList<QWidget *> widgets = d.findChildren<QWidget *>();
    widgets.removeIf([&greyed](QWidget *w) { return greyed.contains(w); });
    const qsizetype frame3 = widgets.indexOf(d.Frame3());
    QVERIFY(led[frame3].endsWith(u'-') && after[frame3].endsWith(u'+'));
    after[frame3] = led[frame3];
    QCOMPARE(after, led);
}

QTEST_MAIN(TestOptionBoardKind)
#include "test_option_board_kind.moc"
