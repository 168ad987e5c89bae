/*
 * Exercises the digit control M_Degit from three sides: the text it shows for a value, the
 * properties it stores and restores, and the exact pixels it draws. Text checks read the control
 * through shownText; pixel checks take a control from onePosition and sort the pixels of its
 * surface() by colour. Some setters only store a rule and leave the picture as it was, so the
 * tests set properties first and the value last, since setting the value is what redraws. Two
 * tests go below the control, to DegitText and SegmentFace. No control is shared, so the tests do
 * not depend on their order.
 */
#include "DegitReader.h"
#include "ScriptedHost.h"

#include "controls/DegitText.h"
#include "controls/M_Degit.h"
#include "controls/SegmentFace.h"
#include "platform_gui/Colour.h"

#include <QSignalSpy>
#include <QtTest>

#include <QPainter>
#include <QSet>

#include <climits>
#include <functional>
#include <memory>

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name, which then runs once per row. Renaming one of a pair
// without the other leaves QFETCH with no data to read.
class TestMDegit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shows_data();
    void shows();
    void setterRules_data();
    void setterRules();
    void sizeClasses_data();
    void sizeClasses();
    void redrawsOnlyOnDrawingProperties_data();
    void redrawsOnlyOnDrawingProperties();
    void valueIsKeptAsGiven();
    void resetDegit();
    void savedState();
    void restoreAssignsDirectly();
    void showSetDlgStoresWhatTheDialogHandsBack();
    void doubleClickRaisesDblClick();
    void fillZeroText_data();
    void fillZeroText();
    void litEightFillsThePosition_data();
    void litEightFillsThePosition();
    void litSegmentsCoverTheirUnlitTwins_data();
    void litSegmentsCoverTheirUnlitTwins();
    void segmentsOfTheEightKeepApart_data();
    void segmentsOfTheEightKeepApart();
    void cachedGlyphsDrawAsFresh_data();
    void cachedGlyphsDrawAsFresh();
    void paintsWhatItShows();
};

namespace {

// Three different colours, so that a pixel's colour tells ground, unlit segment and lit segment
// apart. They are in blue-green-red order: 0x008CFF is red 255, green 140, blue 0. Comparing them
// with image pixels needs colourFromBgr first.
const quint32 kGround = 0x0C0C0C, kUnlit = 0x141A26, kLit = 0x008CFF;

// A one-position control in the LED look, showing `text` as it is.
std::unique_ptr<M_Degit> onePosition(int style, int degitSize, const QString &text)
{
    // Returned by pointer because a widget can be neither copied nor moved.
    auto d = std::make_unique<M_Degit>();
    d->setKeta(1);
    d->setDegitStyle(qint16(style));
    d->setDegitSize(qint16(degitSize));
    d->setBackColor(kGround);
    d->setBaseForeColor(kUnlit);
    d->setDegitForeColor(kLit);
    // -1 lies outside modes 0 to 3 but is kept by the setter, so no zero rule touches the text.
    // Under mode 0 a "0" would come out blank and the segment tests would have nothing to measure.
    d->setZeroMode(-1);
    d->setValue(text);
    return d;
}

// The (column, row) pairs of the pixels that have exactly `colour`. A blended edge pixel matches
// none of the three colours and so is missing from all their sets, which is what lets
// litEightFillsThePosition detect smoothing.
QSet<std::pair<int, int>> pixelsOf(const QImage &image, quint32 colour)
{
    QSet<std::pair<int, int>> pixels;
    const QRgb rgb = colourFromBgr(colour).rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == rgb)
                pixels.insert({x, y});
    return pixels;
}

// The lengths of the runs of `colour` along one row or column of `image`.
QList<int> runs(const QImage &image, quint32 colour, bool alongRow, int index)
{
    const QRgb rgb = colourFromBgr(colour).rgb();
    const int length = alongRow ? image.width() : image.height();
    QList<int> out;
    int run = 0;
    // Goes one step past the end, where `on` is false before any pixel is read, so a run touching
    // the edge is closed too. With 5 pixels lit at 0, 1 and 4, the lengths are 2 (closed at i = 2)
    // and 1 (closed at i = 5).
    for (int i = 0; i <= length; ++i) {
        const bool on = i < length && image.pixel(alongRow ? i : index, alongRow ? index : i) == rgb;
        if (on) {
            ++run;
        } else if (run > 0) {
            out.append(run);
            run = 0;
        }
    }
    return out;
}

// The columns and the 12 rows (3 styles by 4 sizes) shared by the tests that must hold for all
// these faces. A test using it has to fetch "style" and "degitSize" as int.
void addFacesAndSizes()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("degitSize");
    for (int style : {0, 1, 2})
        for (int size : {0, 1, 2, 3})
            QTest::addRow("style %d, size %d", style, size) << style << size;
}

} // namespace

// The expected text is as wide as Keta, blanks included, so a row also pins down where the
// characters stand and not only which ones are shown.
void TestMDegit::shows_data()
{
    QTest::addColumn<int>("keta");
    QTest::addColumn<int>("zeroMode");
    QTest::addColumn<int>("fillZero");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");

    // Text too long for the positions loses its left end: 12345 in four positions keeps 2345.
    QTest::newRow("leading digit dropped") << 4 << 0 << 0 << 0 << QVariant(12345) << "2345";
    QTest::newRow("two positions") << 2 << 0 << 0 << 0 << QVariant(123) << "23";
    QTest::newRow("plain") << 4 << 0 << 0 << 0 << QVariant(210) << " 210";
    QTest::newRow("fill 3") << 4 << 0 << 3 << 0 << QVariant(5) << " 005";
    QTest::newRow("fill negative") << 4 << 0 << 2 << 0 << QVariant(-5) << " -05";
    // Filling rounds to a whole number first, with halves going away from zero: 2.5 becomes 3, and
    // a fill of 1 adds nothing to it.
    QTest::newRow("fill rounds") << 4 << 0 << 1 << 0 << QVariant(2.5) << "   3";
    QTest::newRow("fill numeric text") << 4 << 0 << 3 << 0 << QVariant(QStringLiteral("7")) << " 007";
    // Shift moves the text left by adding blanks at its right, before the cut to Keta. 123 with
    // Shift 2 is "123  ", five characters, of which the last four, "23  ", remain.
    QTest::newRow("shift 1") << 4 << 0 << 0 << 1 << QVariant(123) << "123 ";
    QTest::newRow("shift cuts left") << 4 << 0 << 0 << 2 << QVariant(123) << "23  ";
    QTest::newRow("text kept") << 4 << 0 << 0 << 0 << QVariant(QStringLiteral("0120")) << "0120";
    // A single space is not the same as an empty text: mode 1 turns the empty text into 0 but
    // leaves the space blank.
    QTest::newRow("single space") << 4 << 1 << 0 << 0 << QVariant(QStringLiteral(" ")) << "    ";
    // The modes differ in how they treat 0, -1 and the empty text. Mode 0 blanks 0 and the empty
    // text but shows -1; mode 1 shows 0 for both 0 and the empty text; mode 2 blanks 0 and shows
    // -1 as 0; mode 3 shows 0 for all three.
    QTest::newRow("mode 0, 0") << 4 << 0 << 0 << 0 << QVariant(0) << "    ";
    // Blanking wins over filling: with FillZero 2 this would otherwise read "  00".
    QTest::newRow("mode 0, text 0") << 4 << 0 << 2 << 0 << QVariant(QStringLiteral("0")) << "    ";
    QTest::newRow("mode 0, empty") << 4 << 0 << 0 << 0 << QVariant(QString()) << "    ";
    QTest::newRow("mode 0, -1") << 4 << 0 << 0 << 0 << QVariant(-1) << "  -1";
    QTest::newRow("mode 1, 0") << 4 << 1 << 0 << 0 << QVariant(0) << "   0";
    QTest::newRow("mode 1, empty") << 4 << 1 << 0 << 0 << QVariant(QString()) << "   0";
    QTest::newRow("mode 1, fill 2") << 4 << 1 << 2 << 0 << QVariant(0) << "  00";
    QTest::newRow("mode 2, -1") << 4 << 2 << 0 << 0 << QVariant(-1) << "   0";
    QTest::newRow("mode 2, text -1") << 4 << 2 << 0 << 0 << QVariant(QStringLiteral("-1")) << "   0";
    QTest::newRow("mode 2, 0") << 4 << 2 << 0 << 0 << QVariant(0) << "    ";
    QTest::newRow("mode 3, -1") << 4 << 3 << 0 << 0 << QVariant(-1) << "   0";
    QTest::newRow("mode 3, 0") << 4 << 3 << 0 << 0 << QVariant(0) << "   0";
    QTest::newRow("mode 3, empty") << 4 << 3 << 0 << 0 << QVariant(QString()) << "   0";
    QTest::newRow("mode 3, 5") << 4 << 3 << 0 << 0 << QVariant(5) << "   5";
    // The zero rule comes before the shift: -1 becomes 0, which then moves one position left.
    QTest::newRow("mode 3, shift 1") << 4 << 3 << 0 << 1 << QVariant(-1) << "  0 ";
}

// Keta goes in before FillZero and Shift because the limit on Shift depends on it, and the value
// goes in last so that the drawing sees all the rules.
void TestMDegit::shows()
{
    QFETCH(int, keta);
    QFETCH(int, zeroMode);
    QFETCH(int, fillZero);
    QFETCH(int, shift);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);

    M_Degit d;
    d.setKeta(qint16(keta));
    d.setZeroMode(qint16(zeroMode));
    d.setFillZero(qint16(fillZero));
    d.setShift(qint16(shift));
    d.setValue(value);
    QCOMPARE(shownText(d), shown);
}

// `keta` is set before the property under test. It gives the limit that Shift is held to, and for
// the Keta rows it is the value that was there before.
void TestMDegit::setterRules_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("keta");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("stored");

    QTest::newRow("Keta 0") << "Keta" << 4 << 0 << 4;
    // Starts from 2 so that the result can be told apart: 16 neither leaves the old 2 nor is cut
    // to the highest accepted 15, but falls back to 4.
    QTest::newRow("Keta 16") << "Keta" << 2 << 16 << 4;
    QTest::newRow("Keta 15") << "Keta" << 4 << 15 << 15;
    QTest::newRow("Keta 1") << "Keta" << 4 << 1 << 1;
    QTest::newRow("FillZero 6") << "FillZero" << 4 << 6 << 4;
    QTest::newRow("FillZero 3") << "FillZero" << 4 << 3 << 3;
    QTest::newRow("FillZero -1 kept") << "FillZero" << 4 << -1 << -1;
    // Shift is held between 0 and Keta - 1, so at least one position still shows text: 9 becomes 3
    // with Keta 4, and 5 becomes 1 with Keta 2.
    QTest::newRow("Shift 9") << "Shift" << 4 << 9 << 3;
    QTest::newRow("Shift 5, Keta 2") << "Shift" << 2 << 5 << 1;
    QTest::newRow("Shift -2") << "Shift" << 4 << -2 << 0;
    // Unlike Shift, a mode above 3 is not cut to the nearest valid one but goes to 0. Negative -1
    // stays, which onePosition relies on.
    QTest::newRow("ZeroMode 7") << "ZeroMode" << 4 << 7 << 0;
    QTest::newRow("ZeroMode 4") << "ZeroMode" << 4 << 4 << 0;
    QTest::newRow("ZeroMode 3") << "ZeroMode" << 4 << 3 << 3;
    QTest::newRow("ZeroMode -1 kept") << "ZeroMode" << 4 << -1 << -1;
    QTest::newRow("DegitSize 5") << "DegitSize" << 4 << 5 << 0;
    QTest::newRow("DegitSize -1") << "DegitSize" << 4 << -1 << 0;
    QTest::newRow("DegitSize 3") << "DegitSize" << 4 << 3 << 3;
}

void TestMDegit::setterRules()
{
    QFETCH(QString, property);
    QFETCH(int, keta);
    QFETCH(int, input);
    QFETCH(int, stored);

    using Setter = void (M_Degit::*)(qint16);
    using Getter = qint16 (M_Degit::*)() const;
    // Maps the property names of the rows to setter and getter. A name missing here would yield
    // null member pointers, and calling through them is undefined, so a new property in the rows
    // needs an entry here as well.
    const QHash<QString, std::pair<Setter, Getter>> accessors{
        {"Keta", {&M_Degit::setKeta, &M_Degit::Keta}},
        {"FillZero", {&M_Degit::setFillZero, &M_Degit::FillZero}},
        {"Shift", {&M_Degit::setShift, &M_Degit::Shift}},
        {"ZeroMode", {&M_Degit::setZeroMode, &M_Degit::ZeroMode}},
        {"DegitSize", {&M_Degit::setDegitSize, &M_Degit::DegitSize}},
    };
    M_Degit d;
    d.setKeta(qint16(keta));
    const auto [set, get] = accessors.value(property);
    (d.*set)(qint16(input));
    QCOMPARE(int((d.*get)()), stored);
}

// The width is Keta times the width of one position, which gives positions of 13 x 20, 17 x 26, 19
// x 29 and 11 x 15 pixels for classes 0 to 3. For example, class 2 with three positions is 3 * 19
// = 57 wide.
void TestMDegit::sizeClasses_data()
{
    QTest::addColumn<int>("degitSize");
    QTest::addColumn<int>("keta");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<qreal>("pointSize");

    QTest::newRow("class 0") << 0 << 4 << QSize(52, 20) << 18.0;
    QTest::newRow("out of range is class 0") << 5 << 4 << QSize(52, 20) << 18.0;
    QTest::newRow("class 1") << 1 << 4 << QSize(68, 26) << 24.0;
    QTest::newRow("class 2, three positions") << 2 << 3 << QSize(57, 29) << 27.0;
    QTest::newRow("class 3") << 3 << 2 << QSize(22, 15) << 14.0;
    QTest::newRow("Keta 16 gives four") << 0 << 16 << QSize(52, 20) << 18.0;
}

void TestMDegit::sizeClasses()
{
    QFETCH(int, degitSize);
    QFETCH(int, keta);
    QFETCH(QSize, pixels);
    QFETCH(qreal, pointSize);

    M_Degit d;
    d.setDegitSize(qint16(degitSize));
    d.setKeta(qint16(keta));
    // Five digits are more than any row has positions, so all of them are filled and the surplus
    // is dropped.
    d.setValue(88888);
    QCOMPARE(d.size(), pixels);
    QCOMPARE(d.surface().size(), pixels);
    QCOMPARE(M_Degit::sizeClass(d.DegitSize()).pointSize, pointSize);
    // Every position is lit as an 8 and no glyph leaves its position.
    QCOMPARE(shownText(d), QString(d.Keta(), u'8'));
}

// Each change must alter the picture of a 0 shown under mode 1, or the last check of the test
// fails. FillZero 3 turns "   0" into " 000", Shift 1 into "  0 ", and ZeroMode 0 blanks it.
// `redraws` tells whether the setter draws at once or only stores the rule for the next drawing.
void TestMDegit::redrawsOnlyOnDrawingProperties_data()
{
    QTest::addColumn<std::function<void(M_Degit &)>>("change");
    QTest::addColumn<bool>("redraws");

    using F = std::function<void(M_Degit &)>;
    QTest::newRow("BaseForeColor") << F([](M_Degit &d) { d.setBaseForeColor(0x0000FF); }) << true;
    QTest::newRow("DegitForeColor") << F([](M_Degit &d) { d.setDegitForeColor(0x00FF00); }) << true;
    QTest::newRow("BackColor") << F([](M_Degit &d) { d.setBackColor(0x000000); }) << true;
    QTest::newRow("DegitStyle") << F([](M_Degit &d) { d.setDegitStyle(2); }) << true;
    QTest::newRow("Keta") << F([](M_Degit &d) { d.setKeta(3); }) << true;
    QTest::newRow("DegitSize") << F([](M_Degit &d) { d.setDegitSize(1); }) << true;
    QTest::newRow("FillZero") << F([](M_Degit &d) { d.setFillZero(3); }) << false;
    QTest::newRow("Shift") << F([](M_Degit &d) { d.setShift(1); }) << false;
    QTest::newRow("ZeroMode") << F([](M_Degit &d) { d.setZeroMode(0); }) << false;
}

void TestMDegit::redrawsOnlyOnDrawingProperties()
{
    QFETCH(std::function<void(M_Degit &)>, change);
    QFETCH(bool, redraws);

    M_Degit d;
    d.setZeroMode(1);
    d.setValue(0);
    // A copy, not a reference: the control's later drawing must not change the picture compared
    // against.
    const QImage before = d.surface();
    change(d);
    // Images of different sizes are unequal too, which is how the Keta and DegitSize rows count as
    // redrawn.
    QCOMPARE(d.surface() != before, redraws);
    // Every change shows by the next drawing at the latest.
    d.setValue(d.Value());
    QVERIFY(d.surface() != before);
}

// Filling works on the text shown and never on the stored value: Value() hands back the same type
// and content that went in, so a text keeps its leading zero and a qint16 stays one.
void TestMDegit::valueIsKeptAsGiven()
{
    M_Degit d;
    d.setFillZero(4);
    d.setValue(QStringLiteral("0120"));
    QCOMPARE(d.Value().typeId(), int(QMetaType::QString));
    QCOMPARE(d.Value().toString(), QStringLiteral("0120"));
    d.setValue(QVariant::fromValue(qint16(7)));
    QCOMPARE(d.Value().typeId(), int(QMetaType::Short));
    QCOMPARE(shownText(d), QStringLiteral("0007"));
}

void TestMDegit::resetDegit()
{
    M_Degit d;
    d.setFillZero(2);
    d.setShift(1);
    d.setZeroMode(3);
    d.setValue(5);

    // The test pattern passes by the rules: with Shift 1 in force the row of eights would end in a
    // blank. It replaces the value 5 by the text, but leaves the three rules stored.
    d.ResetDegit(true);
    QCOMPARE(shownText(d), QStringLiteral("8888"));
    QCOMPARE(d.Value(), QVariant(QStringLiteral("8888")));
    QCOMPARE(d.FillZero(), 2);
    QCOMPARE(d.Shift(), 1);
    QCOMPARE(d.ZeroMode(), 3);

    // Blank even though mode 3 shows an empty text as 0, so here too the rules are skipped.
    d.ResetDegit(false);
    QCOMPARE(shownText(d), QStringLiteral("    "));
    QCOMPARE(d.Value(), QVariant(QString()));
    // The rules are back in force at the next drawing: the empty text shows 0 under mode 3.
    d.setValue(d.Value());
    // All three rules in turn: the empty text becomes 0 by mode 3, "00" by FillZero 2, and moves
    // one position left by Shift 1.
    QCOMPARE(shownText(d), QStringLiteral(" 00 "));
}

void TestMDegit::savedState()
{
    M_Degit d;
    // Only what differs from its default is written, so an untouched control has an empty state.
    QVERIFY(d.writeProperties().isEmpty());

    d.setKeta(2);
    // The default value is the number 0. The text "0" differs from it by type and therefore has to
    // be saved.
    d.setValue(QStringLiteral("0"));
    d.setUserSet(false);
    d.setBackColor(0x808080); // its default: not stored
    const M_Degit::SavedState state = d.writeProperties();
    QCOMPARE(state.size(), 3);
    QCOMPARE(state[0].first, QStringLiteral("Keta"));
    QCOMPARE(state[0].second.toInt(), 2);
    QCOMPARE(state[1].first, QStringLiteral("Value"));
    QCOMPARE(state[1].second, QVariant(QStringLiteral("0")));
    QCOMPARE(state[2].first, QStringLiteral("UserSet"));
    QCOMPARE(state[2].second.toBool(), false);

    M_Degit copy;
    copy.readProperties(state);
    // Writing the copy's state again compares names, values and order in one go, so a property
    // lost or altered in reading shows up here.
    QCOMPARE(copy.writeProperties(), state);
}

void TestMDegit::restoreAssignsDirectly()
{
    M_Degit d;
    d.setValue(42);
    const QImage before = d.surface();
    // Both numbers are beyond what the setters accept: setShift(9) would store 3 and setKeta(20)
    // would store 4. That they come back unchanged shows that reading a state does not go through
    // the setters.
    d.readProperties({{QStringLiteral("Shift"), 9}, {QStringLiteral("Keta"), 20},
                      {QStringLiteral("DegitForeColor"), 0x0000FFu}});
    QCOMPARE(d.Shift(), 9);
    QCOMPARE(d.Keta(), 20);
    QCOMPARE(d.DegitForeColor(), 0x0000FFu);
    // Missing keys take their defaults.
    QCOMPARE(d.Value(), QVariant(0));
    // No resize, no drawing.
    QCOMPARE(d.size(), QSize(52, 20));
    // Still the picture of 42 in the old colour, although the value is already 0. Whoever restores
    // a state has to cause a drawing before the control shows it.
    QCOMPARE(d.surface(), before);
}

void TestMDegit::showSetDlgStoresWhatTheDialogHandsBack()
{
    ScriptedHost host;
    qint16 offeredDigits = 0;
    // Answers in place of the dialog. The three settings are references, so what is assigned here
    // is what the control gets back; the digit count is only noted, to check that the control
    // offered its Keta.
    host.cellFormatAnswer = [&](qint16 digits, qint16 &zeroMode, qint16 &shift, qint16 &fillZero) {
        offeredDigits = digits;
        zeroMode = 7; // outside the setter's range: stored as it comes
        shift = 0;
        fillZero = 3;
        return 0;
    };
    M_Degit d;
    d.setKeta(3);
    d.setValue(5);
    QCOMPARE(d.ShowSetDlg(), 0);
    QCOMPARE(offeredDigits, qint16(3));
    QCOMPARE(d.ZeroMode(), 7);
    QCOMPARE(d.FillZero(), 3);
    // No value was set after the dialog, so ShowSetDlg itself has redrawn: 5 filled to three
    // digits.
    QCOMPARE(shownText(d), QStringLiteral("005"));
}

void TestMDegit::doubleClickRaisesDblClick()
{
    M_Degit d;
    d.show();
    // The window has to be on screen before the click is sent.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QSignalSpy spy(&d, &M_Degit::DblClick);
    QTest::mouseDClick(&d, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
}

void TestMDegit::fillZeroText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("fillZero");
    QTest::addColumn<QVariant>("result");

    QTest::newRow("5, 2") << QVariant(5) << 2 << QVariant(QStringLiteral("05"));
    QTest::newRow("0, 2") << QVariant(0) << 2 << QVariant(QStringLiteral("00"));
    // The sign is not counted in the width: -5 filled to two digits is three characters long.
    QTest::newRow("-5, 2") << QVariant(-5) << 2 << QVariant(QStringLiteral("-05"));
    // Rounding comes before the sign is looked at, so there is no "-00".
    QTest::newRow("-0.4 rounds to 0") << QVariant(-0.4) << 2 << QVariant(QStringLiteral("00"));
    QTest::newRow("wider than fill") << QVariant(1234) << 2 << QVariant(QStringLiteral("1234"));
    QTest::newRow("numeric text with blanks") << QVariant(QStringLiteral(" 12 ")) << 3
                                              << QVariant(QStringLiteral("012"));
    QTest::newRow("other text untouched") << QVariant(QStringLiteral("1a")) << 3
                                          << QVariant(QStringLiteral("1a"));
    // With 0 the number itself comes back and not its text, while a negative fill, two rows down,
    // still rounds and turns the value into text.
    QTest::newRow("fill 0 untouched") << QVariant(5) << 0 << QVariant(5);
    QTest::newRow("negative fill only rounds") << QVariant(2.6) << -1 << QVariant(QStringLiteral("3"));
}

void TestMDegit::fillZeroText()
{
    QFETCH(QVariant, value);
    QFETCH(int, fillZero);
    QFETCH(QVariant, result);
    QCOMPARE(DegitText::applyFillZero(value, fillZero), result);
}

void TestMDegit::litEightFillsThePosition_data()
{
    addFacesAndSizes();
}

void TestMDegit::litEightFillsThePosition()
{
    QFETCH(int, style);
    QFETCH(int, degitSize);
    const auto d = onePosition(style, degitSize, QStringLiteral("8"));
    const QImage image = d->surface();

    // Only the three colours, no smoothed fringe; the unlit 8 is wholly covered.
    const int ground = int(pixelsOf(image, kGround).size());
    const int lit = int(pixelsOf(image, kLit).size());
    // Any pixel in the unlit colour or in a blend would make the sum too small. In class 0 the two
    // counts must add up to 13 * 20 = 260.
    QCOMPARE(ground + lit, image.width() * image.height());

    // Top to bottom less at most a pixel at either end.
    int top = image.height(), bottom = -1;
    // The bounds start out reversed, so an image with no lit pixel fails the check below instead
    // of passing it.
    for (const auto &[x, y] : pixelsOf(image, kLit)) {
        top = qMin(top, y);
        bottom = qMax(bottom, y);
    }
    QVERIFY2(top <= 1 && bottom >= image.height() - 2, qPrintable(QStringLiteral("%1-%2").arg(top).arg(bottom)));

    // Three bars across a column just left of the centre, two across either half; every
    // stroke at least two pixels thick.
    const QList<int> down = runs(image, kLit, false, (image.width() - 1) / 2 - 1);
    QCOMPARE(down.size(), 3);
    // Rows that cut the upright strokes between the horizontal bars. For a height of 20 it is 19 *
    // 3 / 10 = 5, and its mirror image from the bottom is 19 - 5 = 14.
    const int upper = (image.height() - 1) * 3 / 10;
    for (int y : {upper, image.height() - 1 - upper}) {
        const QList<int> across = runs(image, kLit, true, y);
        QCOMPARE(across.size(), 2);
        for (int run : across + down)
            QVERIFY(run >= 2);
    }
}

void TestMDegit::litSegmentsCoverTheirUnlitTwins_data()
{
    addFacesAndSizes();
}

void TestMDegit::litSegmentsCoverTheirUnlitTwins()
{
    QFETCH(int, style);
    QFETCH(int, degitSize);
    // A blank lights nothing, so this is the whole unlit 8, the reference for all that follows.
    const auto unlit = pixelsOf(onePosition(style, degitSize, QStringLiteral(" "))->surface(), kUnlit);

    // A 1 lights exactly the two right segments of the unlit 8: every unlit pixel from its
    // leftmost column on, and nothing else.
    const auto one = pixelsOf(onePosition(style, degitSize, QStringLiteral("1"))->surface(), kLit);
    // Without this, an undrawn 1 would leave `left` at INT_MAX and two empty sets would compare
    // equal.
    QVERIFY(!one.isEmpty());
    int left = INT_MAX;
    for (const auto &[x, y] : one)
        left = qMin(left, x);
    QSet<std::pair<int, int>> rightSegments;
    for (const auto &[x, y] : unlit)
        if (x >= left)
            rightSegments.insert({x, y});
    QCOMPARE(one, rightSegments);

    // Every digit and the minus light only pixels of the unlit 8, and leave the rest of it
    // unlit.
    for (QChar c : QStringLiteral("0123456789-")) {
        const QImage image = onePosition(style, degitSize, QString(c))->surface();
        const auto lit = pixelsOf(image, kLit);
        QVERIFY2(unlit.contains(lit), qPrintable(QString(c)));
        // Together with the check above, this splits the 8 into lit and unlit pixels with none
        // lost: a segment that is not lit must still be drawn unlit.
        QCOMPARE(lit + pixelsOf(image, kUnlit), unlit);
    }
}

void TestMDegit::segmentsOfTheEightKeepApart_data()
{
    addFacesAndSizes();
}

// Two pixels are apart if the larger of their column and row distances is at least 2. (3,4) and
// (4,5) give 1 and touch at a corner; (3,4) and (5,5) give 2 and have a pixel between them.
void TestMDegit::segmentsOfTheEightKeepApart()
{
    QFETCH(int, style);
    QFETCH(int, degitSize);
    // Each segment of the 8 filled alone, as the control fills it.
    const QSize size = SegmentFace::positionSize(degitSize);
    const QList<QPolygonF> &shapes = SegmentFace::segmentShapes(style, degitSize);
    QList<QList<QPoint>> segments;
    for (qsizetype bit = 0; bit < shapes.size(); ++bit) {
        // Bit n of the mask stands for shape n. Shapes outside the mask are not part of the 8 and
        // may cross it, so they are left out.
        if (!(SegmentFace::unlitSegments(style) & (1u << bit)))
            continue;
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        // An outline would widen the shape and close the gaps being measured. Smoothing is off by
        // default, so pixels come out pure white or black.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(shapes[bit]);
        p.end();
        QList<QPoint> pixels;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (image.pixel(x, y) == qRgb(255, 255, 255))
                    pixels.append(QPoint(x, y));
        QVERIFY(!pixels.isEmpty());
        // The numbers in the failure message are places in this list. They differ from the bit
        // numbers once a shape has been skipped.
        segments.append(pixels);
    }
    // No two segments touch, not even at a corner: a pixel of ground lies between them.
    for (qsizetype i = 0; i < segments.size(); ++i)
        for (qsizetype j = i + 1; j < segments.size(); ++j)
            for (const QPoint &a : segments[i])
                for (const QPoint &b : segments[j])
                    QVERIFY2(qMax(qAbs(a.x() - b.x()), qAbs(a.y() - b.y())) >= 2,
                             qPrintable(QStringLiteral("segments %1 and %2").arg(i).arg(j)));
}

// The texts have at most four characters, which fit the default Keta, so no glyph is cut off.
void TestMDegit::cachedGlyphsDrawAsFresh_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("degitSize");
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("lit");
    QTest::addColumn<qreal>("scale"); // above 1: the glow look at that scale

    QTest::newRow("board face") << 1 << 0 << "1230" << kLit << 1.0;
    QTest::newRow("board face, other colour") << 1 << 0 << "1230" << 0x00FF00u << 1.0;
    QTest::newRow("pointed, large") << 0 << 2 << "-45." << kLit << 1.0;
    QTest::newRow("fourteen, letters") << 2 << 1 << "AbX+" << kLit << 1.0;
    QTest::newRow("small, blanks") << 1 << 3 << " 7 " << kLit << 1.0;
    QTest::newRow("board face, glow 2x") << 1 << 0 << "1230" << kLit << 2.0;
    QTest::newRow("fourteen, glow 3x") << 2 << 1 << "AbX+" << kLit << 3.0;
    QTest::newRow("pointed, glow 6x") << 0 << 2 << "-45." << kLit << 6.0;
    QTest::newRow("board face, glow 1080p") << 1 << 0 << "1230" << kLit << 2.78;
    QTest::newRow("fourteen, glow 4K") << 2 << 1 << "AbX+" << kLit << 5.57;
}

void TestMDegit::cachedGlyphsDrawAsFresh()
{
    QFETCH(int, style);
    QFETCH(int, degitSize);
    QFETCH(QString, text);
    QFETCH(quint32, lit);
    QFETCH(qreal, scale);

    M_Degit d;
    d.setDegitStyle(qint16(style));
    d.setDegitSize(qint16(degitSize));
    d.setDegitForeColor(lit);
    d.setZeroMode(-1);
    d.setValue(text);
    // Gives the control's own kept picture by reference; `first` below is a copy, so it survives
    // the second drawing and can be compared with it.
    auto kept = [&]() -> const QImage & { return scale > 1 ? d.glowSurface(scale) : d.surface(); };
    const QImage first = kept();
    // The first drawing may fill the store of glyphs; it has to equal one made without it, or
    // glyphs would change their look once kept.
    QCOMPARE(first, scale > 1 ? d.glowDrawnFresh(scale) : d.drawnFresh());
    // Drawn again, now from kept glyphs only.
    d.setValue(text);
    QCOMPARE(kept(), first);
}

void TestMDegit::paintsWhatItShows()
{
    M_Degit d;
    d.setDegitStyle(1);
    d.setValue(1234);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Images of different formats never compare equal, hence the conversion. The sizes also match
    // only at a device pixel ratio of 1, since grab() scales with it.
    QCOMPARE(d.grab().toImage().convertToFormat(QImage::Format_RGB32), d.surface());
    d.setValue(567);
    QCOMPARE(shownText(d), QStringLiteral(" 567"));
    QCOMPARE(d.grab().toImage().convertToFormat(QImage::Format_RGB32), d.surface());
}

// Widgets need a QApplication, which this macro creates. The include after it brings in the
// meta-object code, needed because a Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestMDegit)
#include "test_m_degit.moc"
