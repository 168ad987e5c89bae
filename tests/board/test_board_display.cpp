// The LED board as the console and the settings tell it what to show: every look of the
// three built-in models, drawn as a picture or a snapshot draws it, equals the pictures in
// data/display, which the board drew before it was told through its display interface.
// FB207_WRITE_BOARD_PICTURES=<folder> writes the pictures there instead (and skips).
#include "ScriptedHost.h"

#include "board/BoardPicture.h"
#include "board/Form1.h"
#include "board/Forms.h"
#include "boardmodel/BoardModels.h"
#include "console/frmCtl.h"
#include "fare/Hy3File.h"
#include "settings/SettingsStore.h"
#include "settings/frmOption.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// More than the 60 tickets of one page on the paged board, so that model needs a second page, and
// fewer than the 90 cells of the large one, so every ticket fits there at once.
constexpr int kStops = 77;

// Fares of every shape the digits take: one to four digits, zero and -1.
qint16 fare(int stop, int ticket)
{
    // Tested first, so a ticket above the stop's number gives 0 even where the sum would give -1:
    // stop 14 with ticket 15 is 0, stop 15 with ticket 14 is -1.
    if (ticket > stop)
        return 0;
    if ((stop + ticket) % 29 == 0)
        return -1;
    // Stays within 0 to 2399, so the cast to qint16 loses nothing. Stop 77 with ticket 1 gives
    // 10549 + 59 = 10608, less 9600, so 1008.
    return qint16((stop * 137 + ticket * 59) % 2400);
}

struct Ride
{
    // Members are built in this order and destroyed in reverse: the host and the folder exist
    // before the windows and outlast them, and the two references bind to forms already built.
    ScriptedHost host;
    QTemporaryDir dir;
    Forms forms;
    Form1 &board = forms.form1();
    frmCtl &ctl = forms.ctl();

    Ride()
    {
        host.setProgramFolder(dir.path());
        std::vector<FareRow> rows(static_cast<size_t>(kStops));
        for (int r = 1; r <= kStops; ++r) {
            FareRow &row = rows[size_t(r - 1)];
            row.Chimei = r % 3 == 0 ? QStringLiteral("中央%1丁目").arg(r) : QStringLiteral("駅前%1").arg(r);
            row.SeiriNum = qint16(r);
            // Tickets count from 1 and columns from 0: the fare of ticket k sits in Col[k - 1], as
            // stop r sits in rows[r - 1].
            for (int k = 1; k <= kStops; ++k)
                row.Col[size_t(k - 1)] = fare(r, k);
        }
        QFile file(dir.filePath(QStringLiteral("1.hy3")));
        if (file.open(QIODevice::WriteOnly))
            file.write(Hy3File::write(rows));
        // Closed here so the whole file is on disk before any test sets route 1.
        file.close();
        forms.settings().setText(Setting::FareDataDir, dir.path());
        ctl.setSoundPlayer([](const QString &, const QString &, bool, int) {});
        board.show();
    }
};

} // namespace

class TestBoardDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameAsBefore_data();
    void sameAsBefore();
};

void TestBoardDisplay::sameAsBefore_data()
{
    // The columns must match the names and types that sameAsBefore fetches. A row's name is also
    // its picture's file name, so renaming a row means renaming the picture.
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("look");

    // look: "" as started; "on1" backlight ON1 with late night; "on2"; "clear" 表示消去;
    // "page2" the second page; "numbers" other ticket numbers, colours and an information
    // digit; "glow" at twice the size in the glow look.
    QTest::newRow("standard-start") << "standard" << 1 << 0 << "";
    QTest::newRow("standard-on1") << "standard" << 1 << 4 << "on1";
    QTest::newRow("standard-section") << "standard" << 12 << 20 << "";
    QTest::newRow("standard-clear") << "standard" << 1 << 4 << "clear";
    QTest::newRow("standard-numbers") << "standard" << 1 << 6 << "numbers";
    QTest::newRow("standard-glow") << "standard" << 1 << 6 << "glow";
    // 70 steps from stop 1 lead to stop 71, past the 60 tickets of a page, so both pages hold
    // tickets in use.
    QTest::newRow("paged-page1") << "paged" << 1 << 70 << "";
    QTest::newRow("paged-page2") << "paged" << 1 << 70 << "page2";
    QTest::newRow("large-on2") << "large" << 1 << 76 << "on2";
    QTest::newRow("large-numbers") << "large" << 3 << 30 << "numbers";
}

void TestBoardDisplay::sameAsBefore()
{
    QFETCH(QString, model);
    QFETCH(int, section);
    QFETCH(int, steps);
    QFETCH(QString, look);

    Ride ride;
    ride.board.setModel(BoardModels::find(model, QString()).value());
    SettingsStore &settings = ride.forms.settings();
    if (look == QLatin1String("numbers")) {
        settings.setNumber(Setting::SeiriNumStyle, 3);
        settings.setNumber(Setting::SeiriNumZeroPad, 1);
        settings.setNumber(Setting::DegitBackColor, 0x0C0C0C);
        settings.setNumber(Setting::DegitBaseColor, 0x141A26);
        settings.setNumber(Setting::DegitLitColor, 0x008CFF);
        settings.setNumber(Setting::ChimeiForeColor, 0x0080FF);
        settings.setNumber(Setting::InfoKeitoOn, 1);
        settings.setNumber(Setting::InfoKeitoCell, 2);
        // Runs after the last number is stored, so it finds them all; the route is set only
        // afterwards.
        ride.forms.option().SetProp();
    }
    ride.ctl.Label2(0)->setText(QStringLiteral("1"));
    ride.ctl.Label2(2)->setText(QString::number(section));
    ride.ctl.Command1_Click(1);
    // Late night is ticked with the route set but before the first step, while ON1, ON2, the
    // clearing and the page turn wait until the last stop is reached.
    if (look == QLatin1String("on1"))
        ride.ctl.Check2()->setChecked(true);
    for (int i = 0; i < steps; ++i)
        ride.ctl.Command2_Click(1);
    if (look == QLatin1String("on1"))
        ride.ctl.Option4(1)->click();
    if (look == QLatin1String("on2"))
        ride.ctl.Option4(2)->click();
    if (look == QLatin1String("clear"))
        ride.ctl.Check1()->setChecked(true);
    // The test has not moved the virtual clock before this, so exactly one page time brings one
    // turn, from the first page to the second.
    if (look == QLatin1String("page2"))
        ride.host.advance(ride.board.model().pageSeconds * 1000);
    int scale = 1;
    if (look == QLatin1String("glow")) {
        ride.board.setLedDrawing(LedDrawing::Glow);
        scale = 2;
    }
    const QImage picture = boardPicture(ride.board, scale);
    const QString name = QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png");

    // A writing run is skipped rather than passed, since it compares nothing; a picture that can't
    // be saved fails the row before that.
    if (const QByteArray out = qgetenv("FB207_WRITE_BOARD_PICTURES"); !out.isEmpty()) {
        QVERIFY(picture.save(QDir(QString::fromLocal8Bit(out)).filePath(name)));
        QSKIP("pictures written");
    }
    const QString path = QDir(qEnvironmentVariable("FB207_TEST_DATA")).filePath(QStringLiteral("data/display/") + name);
    const QImage before(path);
    // A missing or unreadable picture loads as a null image; stopping here names its path instead
    // of reporting a difference in size.
    QVERIFY2(!before.isNull(), qPrintable(path));
    QCOMPARE(picture.size(), before.size());
    // QImage equality also looks at the pixel format, so both pictures are brought to RGB32 before
    // they are compared.
    const QImage now = picture.convertToFormat(QImage::Format_RGB32);
    const QImage then = before.convertToFormat(QImage::Format_RGB32);
    // Compared by hand rather than with QCOMPARE so that, on a difference, the new picture is kept
    // in the temp folder under the same name, to be laid beside the old one.
    if (now != then) {
        now.save(QDir::temp().filePath(name));
        QFAIL(qPrintable(QStringLiteral("the board differs from %1 (now: %2)").arg(path, QDir::temp().filePath(name))));
    }
}

QTEST_MAIN(TestBoardDisplay)
#include "test_board_display.moc"
