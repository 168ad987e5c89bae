/*
 * Drives the backlight options of a real form and checks what reaches the board: its picture, the
 * colour of its numbers and any message box. The tests come in pairs, a table of rows and a body
 * that runs once for each row. choose() takes the long way round, from settings and an image file
 * through the option's click to the board, while errorNumbers() and errorText() call the image
 * loader and the message builder directly. Pictures are plain fills in distinct colours, so a
 * single pixel tells which source won.
 */
#include "board/Form1.h"
#include "board/Forms.h"
#include "console/Backlight.h"
#include "console/frmCtl.h"
#include "settings/SettingsStore.h"

#include "ScriptedHost.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// RGB32 has no alpha, so a pixel read back compares equal to the opaque colour put in. The default
// 8 x 6 differs on purpose from the 20 x 10 of the user files, which lets choose() check the size
// as well.
QImage filled(const QColor &colour, QSize size = QSize(8, 6))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The header of a BMP that announces width x height pixels, without the pixels.
QByteArray bmpHeader(qint32 width, qint32 height, quint16 bitsPerPixel = 24)
{
    // 14 bytes of file header and 40 of info header make 54, so the pixels would start right where
    // the array ends. Fields not set below stay zero, which for the compression field means
    // uncompressed.
    QByteArray bytes(54, '\0');
    char *p = bytes.data();
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(54, p + 10);
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(width, p + 18);
    qToLittleEndian<qint32>(height, p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(bitsPerPixel, p + 28);
    return bytes;
}

// Indexed by state, 0 to 2. These and the two colours below must stay different from each other,
// or a wrong picture could pass the pixel check.
const QColor kBuiltin[] = {Qt::darkGray, Qt::green, Qt::blue};
const QColor kUser = Qt::magenta;
const QColor kPrevious = Qt::yellow;

} // namespace

class TestBacklight : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choose_data();
    void choose();
    void errorNumbers_data();
    void errorNumbers();
    void errorText_data();
    void errorText();
};

// A row whose picture is kPrevious expects the board to keep what it showed before the click. An
// empty message means that no message box may appear.
void TestBacklight::choose_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("each");      // "個別に設定する" rather than the built-in panels
    QTest::addColumn<bool>("userPanel"); // the state's "ユーザーパネル" option
    QTest::addColumn<QString>("file");   // image, text, gone, empty
    QTest::addColumn<QColor>("picture"); // colour of the board's picture afterwards
    QTest::addColumn<QString>("message");

    const QString notAPicture = QStringLiteral(
        "エラーです。\r\n\r\nエラーコード：481　指定した画像の内容が不正です。この部分では扱えません。");
    QTest::newRow("OFF built in") << 0 << false << false << "image" << kBuiltin[0] << "";
    QTest::newRow("auto ignores user panels") << 1 << false << true << "image" << kBuiltin[1] << "";
    QTest::newRow("each, built-in option") << 2 << true << false << "image" << kBuiltin[2] << "";
    QTest::newRow("each, user image") << 1 << true << true << "image" << kUser << "";
    QTest::newRow("each, user image for OFF") << 0 << true << true << "image" << kUser << "";
    // Choosing a deleted file is silent here, although loadPanelImage() itself reports 53 for a
    // missing file.
    QTest::newRow("deleted user file changes only the colour")
        << 1 << true << true << "gone" << kPrevious << "";
    QTest::newRow("empty path keeps the picture") << 2 << true << true << "empty" << kPrevious << "";
    // The folder is created anew in choose(), so its path is not known yet; {path} is replaced
    // there.
    const QString file = QStringLiteral("\r\nファイル：{path}");
    QTest::newRow("not an image") << 2 << true << true << "text" << kPrevious << notAPicture + file;
    // A format the chooser does not offer is no picture, whatever the file's name says.
    QTest::newRow("SVG named .jpg") << 1 << true << true << "svg" << kPrevious << notAPicture + file;
    QTest::newRow("PNG") << 1 << true << true << "png" << kPrevious << notAPicture + file;
    // This text names the dimensions, unlike the one backlightErrorText() builds for the same
    // number 7.
    QTest::newRow("too large") << 1 << true << true << "huge" << kPrevious
                               << QStringLiteral("エラーです。\r\n\r\nエラーコード：7　画像が大きすぎます（16000 × 16000 ピクセル）。") + file;
    // The small PNG above is refused with 481 but this one with 7, so being too large takes
    // precedence over being of a format not offered.
    QTest::newRow("PNG too large") << 1 << true << true << "huge png" << kPrevious
                                   << QStringLiteral("エラーです。\r\n\r\nエラーコード：7　画像が大きすぎます（9000 × 9000 ピクセル）。") + file;
}

void TestBacklight::choose()
{
    QFETCH(int, state);
    QFETCH(bool, each);
    QFETCH(bool, userPanel);
    QFETCH(QString, file);
    QFETCH(QColor, picture);
    QFETCH(QString, message);

    // Declared before the forms and therefore destroyed after them, so the host is there for as
    // long as they are.
    ScriptedHost host;
    QTemporaryDir dir;
    Forms forms;
    frmCtl &ctl = forms.ctl();
    Form1 &board = forms.form1();
    for (int s = 0; s < 3; ++s)
        board.imgRes(s) = filled(kBuiltin[s]);
    // Gives the board a known picture, so that "left alone" can be told from "cleared".
    board.setPicture(filled(kPrevious));

    QString path;
    if (file == QLatin1String("image")) {
        path = dir.filePath(QStringLiteral("panel.bmp"));
        // The format follows from the .bmp suffix; the PNG branch below names its format outright.
        QVERIFY(filled(kUser, QSize(20, 10)).save(path));
    } else if (file == QLatin1String("text")) {
        path = dir.filePath(QStringLiteral("panel.jpg"));
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("これは画像ではありません\r\n");
    } else if (file == QLatin1String("svg") || file == QLatin1String("huge")) {
        path = dir.filePath(QStringLiteral("panel.jpg"));
        QFile other(path);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write(file == QLatin1String("huge")
                        ? bmpHeader(16000, 16000)
                        : QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
                                     "<rect width=\"20\" height=\"10\" fill=\"red\"/></svg>"));
    } else if (file == QLatin1String("png")) {
        path = dir.filePath(QStringLiteral("panel.png"));
        QVERIFY(filled(kUser, QSize(20, 10)).save(path, "PNG"));
    } else if (file == QLatin1String("huge png")) {
        // Small on disk, but more pixels than the reader takes.
        path = dir.filePath(QStringLiteral("panel.png"));
        // One bit per pixel keeps this near 10 MB in memory; at 32 bits the same 81 million pixels
        // would need 324 MB.
        QImage huge(9000, 9000, QImage::Format_Mono);
        huge.fill(0);
        QVERIFY(huge.save(path, "PNG"));
    } else if (file == QLatin1String("gone")) {
        // Nothing is written under this name. For "empty" no branch runs and the path stays an
        // empty string.
        path = dir.filePath(QStringLiteral("deleted.gif"));
    }

    SettingsStore &s = forms.settings();
    const BacklightSettings &b = backlightSettings(state);
    // The two modes are set as opposites, with -1 for on and 0 for off.
    s.setNumber(Setting::PanelAuto, each ? 0 : -1);
    s.setNumber(Setting::PanelEach, each ? -1 : 0);
    s.setNumber(b.userPanel, userPanel ? -1 : 0);
    s.setText(b.panelFile, path);
    s.setNumber(b.numberColour, 0x3366CC);

    // OFF is already selected at start, so its handler runs as the settings run it.
    if (state == 0)
        ctl.Option4_Click(0);
    else
        QTest::mouseClick(ctl.Option4(state), Qt::LeftButton);
    QVERIFY(ctl.Option4(state)->isChecked());

    QCOMPARE(board.Picture().pixelColor(0, 0), picture);
    // 20 x 10 shows that the file's image arrives unscaled.
    if (picture == kUser)
        QCOMPARE(board.Picture().size(), QSize(20, 10));
    // Checked in refused rows too: the number colour has to change even when the picture does not.
    // First, middle and last stand for the rest.
    for (int k : {1, 30, 60})
        QCOMPARE(board.seiriNumColor(k), 0x3366CCu);

    if (message.isEmpty()) {
        QVERIFY(host.messages.isEmpty());
        return;
    }
    QCOMPARE(host.messages.size(), 1);
    // replace() edits in place, so it works on a copy.
    QCOMPARE(host.messages.at(0).text, QString(message).replace(QStringLiteral("{path}"), path));
    QCOMPARE(host.messages.at(0).title, QStringLiteral("エラー"));
    QCOMPARE(host.messages.at(0).icon, Host::Icon::Critical);
    QCOMPARE(host.messages.at(0).buttons, Host::Buttons::Ok);
}

void TestBacklight::errorNumbers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");

    // "missing" has no branch in errorNumbers(): the default path is used and nothing is written
    // to it.
    QTest::newRow("file not found") << "missing" << 53;
    QTest::newRow("folder not found") << "no folder" << 76;
    QTest::newRow("a folder") << "folder" << 75;
    QTest::newRow("empty file") << "empty" << 481;
    // 7 bits per pixel is no BMP depth. Some bytes follow the header, so this is not just a header
    // without data.
    QTest::newRow("bitmap of no known depth") << "bad depth" << 481;
    QTest::newRow("too big to hold") << "huge" << 7;
    QTest::newRow("SVG") << "svg" << 481;
    QTest::newRow("good bitmap") << "good" << 0;
}

void TestBacklight::errorNumbers()
{
    QFETCH(QString, kind);
    QFETCH(int, error);

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("panel.bmp"));
    QByteArray contents;
    if (kind == QLatin1String("no folder"))
        path = dir.filePath(QStringLiteral("nowhere/panel.bmp"));
    else if (kind == QLatin1String("folder"))
        path = dir.path();
    else if (kind == QLatin1String("bad depth"))
        contents = bmpHeader(40, 40, 7) + QByteArray(100, '\x7f');
    else if (kind == QLatin1String("huge"))
        contents = bmpHeader(16000, 16000);
    else if (kind == QLatin1String("svg"))
        contents = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\"/>";
    else if (kind == QLatin1String("good")) {
        QBuffer buffer(&contents);
        buffer.open(QIODevice::WriteOnly);
        filled(kUser).save(&buffer, "BMP");
    }
    // "missing" and "empty" both arrive here without contents; the kind decides whether a file of
    // zero bytes is created.
    if (kind == QLatin1String("empty") || !contents.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    const PanelImage panel = loadPanelImage(path);
    QCOMPARE(panel.error, error);
    // Error and image exclude each other: 0 comes with an image, any other number in the table
    // with a null one.
    QCOMPARE(panel.image.isNull(), error != 0);
}

void TestBacklight::errorText_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("detail");

    // The details begin with a full-width space, so a number without a detail ends the text right
    // after its last digit.
    const QString internal = QStringLiteral(
        "　内部的なエラーです。とびうお交通へ報告してください。エラー場所：frmCtl.Option4_Click()");
    const QString notFound = QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。");
    const QString device = QStringLiteral("　デバイスエラーもしくは準備が出来ていません。");
    QTest::newRow("7") << 7 << internal;
    QTest::newRow("51") << 51 << internal;
    QTest::newRow("53") << 53 << notFound;
    QTest::newRow("76") << 76 << notFound;
    QTest::newRow("57") << 57 << device;
    QTest::newRow("68") << 68 << device;
    // 321 belongs to none of the groups above, so "エラーコード：321" is the end of the text.
    QTest::newRow("other numbers end after the number") << 321 << "";
}

void TestBacklight::errorText()
{
    QFETCH(int, error);
    QFETCH(QString, detail);
    QCOMPARE(backlightErrorText(error),
             QStringLiteral("エラーです。\r\n\r\nエラーコード：") + QString::number(error) + detail);
}

// The forms are widgets and need a full QApplication, which this macro creates.
QTEST_MAIN(TestBacklight)
#include "test_frmctl_backlight.moc"
