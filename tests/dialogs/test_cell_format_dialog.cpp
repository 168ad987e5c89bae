/*
 * Tests the cell format dialog along two paths. Built directly, the dialog is never shown: the
 * tests set its buttons and spin boxes and read back the limits and the text of the sample cells,
 * which must follow each change at once. Run through runCellFormatDialog, it is modal, and a timer
 * armed beforehand makes the choices and closes it. That path checks what reaches the caller's
 * variables on OK and on cancel.
 */
#include "DegitReader.h"

#include "controls/M_Degit.h"
#include "dialogs/CellFormatDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include <functional>

class TestCellFormatDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void limitsFitTheDigitCount_data();
    void limitsFitTheDigitCount();
    void previewFollowsTheChoices();
    void okAndCancel_data();
    void okAndCancel();
};

void TestCellFormatDialog::limitsFitTheDigitCount_data()
{
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("fillIn");
    QTest::addColumn<int>("shiftIn");
    QTest::addColumn<int>("fillShown");
    QTest::addColumn<int>("shiftShown");
    QTest::addColumn<int>("fillMax");
    QTest::addColumn<int>("shiftMax");

    QTest::newRow("four digits") << 4 << 2 << 1 << 2 << 1 << 4 << 3;
    // Values past the limits are cut to them: for two digits the fill 9 becomes 2, the digit
    // count, and the shift 5 becomes 1, one less than the digit count.
    QTest::newRow("two digits, values too large") << 2 << 9 << 5 << 2 << 1 << 2 << 1;
    // Below the range both values rise to 0, while the maxima still come from the digit count
    // alone.
    QTest::newRow("negative values") << 4 << -3 << -1 << 0 << 0 << 4 << 3;
}

void TestCellFormatDialog::limitsFitTheDigitCount()
{
    QFETCH(int, digits);
    QFETCH(int, fillIn);
    QFETCH(int, shiftIn);
    QFETCH(int, fillShown);
    QFETCH(int, shiftShown);
    QFETCH(int, fillMax);
    QFETCH(int, shiftMax);

    CellFormatDialog dialog(nullptr, qint16(digits), 0, qint16(shiftIn), qint16(fillIn));
    QCOMPARE(dialog.fillZeroBox()->value(), fillShown);
    QCOMPARE(dialog.shiftBox()->value(), shiftShown);
    QCOMPARE(dialog.fillZeroBox()->maximum(), fillMax);
    QCOMPARE(dialog.shiftBox()->maximum(), shiftMax);
    QCOMPARE(dialog.preview(0)->Keta(), digits);
}

void TestCellFormatDialog::previewFollowsTheChoices()
{
    // Samples: 0, -1, 5, 120.
    CellFormatDialog dialog(nullptr, 4, 1, 0, 2);
    // Mode 1 with a fill of 2 pads to two digits, right-aligned in the four columns, so 0 gives "
    // 00" and 5 gives "  05".
    QCOMPARE(shownText(*dialog.preview(0)), QStringLiteral("  00"));
    QCOMPARE(shownText(*dialog.preview(2)), QStringLiteral("  05"));

    // Mode 0 leaves a zero cell blank, in spite of the fill of 2.
    dialog.zeroModeButtons()->button(0)->click();
    QCOMPARE(dialog.zeroMode(), 0);
    QCOMPARE(shownText(*dialog.preview(0)), QStringLiteral("    "));

    // In mode 2 the sample -1 shows as the padded zero.
    dialog.zeroModeButtons()->button(2)->click();
    QCOMPARE(shownText(*dialog.preview(1)), QStringLiteral("  00"));

    // The shift moves the digits one column to the left and leaves the last column blank. Mode 2
    // is still chosen here, and with a fill of 0 the 5 stands without a leading zero.
    dialog.shiftBox()->setValue(1);
    dialog.fillZeroBox()->setValue(0);
    QCOMPARE(shownText(*dialog.preview(2)), QStringLiteral("  5 "));
    QCOMPARE(shownText(*dialog.preview(3)), QStringLiteral("120 "));
}

void TestCellFormatDialog::okAndCancel_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<int>>("values"); // zero mode, shift, fill

    QTest::newRow("ok") << true << 1 << QList<int>{3, 2, 1};
    QTest::newRow("cancel") << false << 0 << QList<int>{5, 1, 4};
}

void TestCellFormatDialog::okAndCancel()
{
    QFETCH(bool, ok);
    QFETCH(int, result);
    QFETCH(QList<int>, values);

    // The dialog runs modally; act on it as soon as the event loop shows it.
    QTimer::singleShot(0, this, [ok] {
        auto *dialog = qobject_cast<CellFormatDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->zeroModeButtons()->button(3)->click();
        dialog->shiftBox()->setValue(2);
        dialog->fillZeroBox()->setValue(1);
        ok ? dialog->accept() : dialog->reject();
    });
    // None of these equals the value set in the timer (3, 2, 1), so a cancel that wrote anything
    // back would show.
    qint16 zeroMode = 5, shift = 1, fillZero = 4;
    QCOMPARE(runCellFormatDialog(nullptr, 4, zeroMode, shift, fillZero), result);
    QCOMPARE((QList<int>{zeroMode, shift, fillZero}), values);
}

QTEST_MAIN(TestCellFormatDialog)
#include "test_cell_format_dialog.moc"
