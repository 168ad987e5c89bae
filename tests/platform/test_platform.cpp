/*
 * Checks the platform layer from outside: CP932 conversion, string functions that count bytes,
 * file filters, colours, dialogs, bounded reads, the settings beside the program and the title
 * taken from the executable. The dialog and settings tests put a ScriptedHost in place for their
 * own scope and let the tested code reach it. The installed host and the title belong to the whole
 * process, so a test that changes either has to leave it as the next one expects.
 */
#include "platform/BoundedFile.h"
#include "platform/ByteString.h"
#include "platform/Cp932.h"
#include "platform/ResourceLibrary.h"
#include "platform/SideSettings.h"
#include "platform_gui/Colour.h"
#include "settings/mdlIniIo.h"

#include "ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Qt Test runs the slots in the order declared here. A slot whose name ends in _data fills the
// table for its namesake, which then runs once for each row.
class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titleFromTheExecutable_data();
    void titleFromTheExecutable();
    void copiedProgramTakesItsName();
    void cp932Bytes_data();
    void cp932Bytes();
    void unencodableCharacters();
    void conversionsStandAlone();
    void shiftJisProper_data();
    void shiftJisProper();
    void lenB_data();
    void lenB();
    void midB_data();
    void midB();
    void fileFilter();
    void colourByteOrder();
    void dialogsGoThroughTheHost();
    void coreHostAsksNothing();
    void boundedFiles();
    void sideSettings();
};

// Each pair is checked in both directions. The two-byte codes follow the JIS rows: 89 77 is row
// (0x89 - 0x81) * 2 + 1 = 17, cell 0x77 - 0x40 + 1 = 56, which is 駅.
void TestPlatform::cp932Bytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("wave dash") << QStringLiteral("～") << QByteArray("\x81\x60");
    QTest::newRow("circled one") << QStringLiteral("①") << QByteArray("\x87\x40");
    QTest::newRow("half-width kana") << QStringLiteral("ｱ") << QByteArray("\xB1");
    QTest::newRow("station") << QStringLiteral("駅") << QByteArray("\x89\x77");
    QTest::newRow("ascii") << QStringLiteral("A1") << QByteArray("A1");
}

void TestPlatform::cp932Bytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Cp932::encode(text), bytes);
    QCOMPARE(Cp932::decode(bytes), text);
    QVERIFY(Cp932::canEncode(text));
}

// firstUnencodable gives the index of the first character without a CP932 form, or -1 when there
// is none: 駅 and 前 take 0 and 1, so the emoji is found at 2.
void TestPlatform::unencodableCharacters()
{
    QCOMPARE(Cp932::firstUnencodable(QStringLiteral("市役所前")), -1);
    QCOMPARE(Cp932::firstUnencodable(QStringLiteral("駅前😀")), 2);
    QCOMPARE(Cp932::firstUnencodable(QStringLiteral("한")), 0);
    QVERIFY(!Cp932::canEncode(QStringLiteral("Ω駅é")));
}

// Each conversion starts afresh: a lead byte that ended one input, or an error in it,
// does not carry over into the next.
void TestPlatform::conversionsStandAlone()
{
    QCOMPARE(Cp932::decode(QByteArray("\x82")), QString()); // a lead byte without its trail
    // The result is dropped on purpose: a decoder that kept 0x82 from here would join it to the
    // 0xA0 of the next call and return あ.
    Cp932::decode(QByteArray("\x82"));
    QVERIFY(Cp932::decode(QByteArray("\xA0")) != QStringLiteral("あ"));
    QCOMPARE(Cp932::decode(QByteArray("\x82\xA0")), QStringLiteral("あ"));

    QVERIFY(!Cp932::isValid(QByteArray("\x82")));
    // 0xB1 is a whole character, not a lead byte. The A is appended separately because \xB1A in
    // one literal would be read as a single hex escape.
    QVERIFY(Cp932::isValid(QByteArray("\xB1") + "A"));
    QVERIFY(!Cp932::isValid(QByteArray("\x85\x40"))); // unassigned
    QVERIFY(Cp932::isValid(QByteArray("\x89\x77")));
    QCOMPARE(Cp932::encodeChar(u"한"), QByteArray());
    QCOMPARE(Cp932::encodeChar(u"駅"), QByteArray("\x89\x77"));
}

// Proper means the single-byte characters and the JIS X 0208 rows. The two NEC rows do have a
// CP932 form, so being encodable is not enough to pass.
void TestPlatform::shiftJisProper_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<bool>("proper");
    QTest::newRow("ascii") << QStringLiteral("4") << true;
    QTest::newRow("half-width kana") << QStringLiteral("ｱ") << true;
    QTest::newRow("symbol, row 1") << QStringLiteral("～") << true;
    QTest::newRow("first kanji, row 16") << QStringLiteral("亜") << true;
    QTest::newRow("last kanji, row 84") << QStringLiteral("熙") << true;
    QTest::newRow("NEC row 13") << QStringLiteral("①") << false;
    QTest::newRow("NEC-selected kanji") << QStringLiteral("髙") << false;
    QTest::newRow("no CP932 form") << QStringLiteral("한") << false;
    QTest::newRow("replacement character") << QString(QChar(0xFFFD)) << false;
}

void TestPlatform::shiftJisProper()
{
    QFETCH(QString, character);
    QFETCH(bool, proper);
    QCOMPARE(Cp932::inShiftJis(character), proper);
}

void TestPlatform::lenB_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("full-width") << QStringLiteral("市役所前") << 8;
    QTest::newRow("mixed") << QStringLiteral("JR駅") << 4;
    // The voiced mark is a character of its own in half-width kana, so ﾊﾞｽ takes three bytes.
    QTest::newRow("half-width kana") << QStringLiteral("ﾊﾞｽ") << 3;
}

void TestPlatform::lenB()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QCOMPARE(LenB_ASCII(text), bytes);
}

// Start counts bytes from 1, and count is in bytes too. 市役所前 fills bytes 1 to 8, so start 7 with
// count 2 is 前, a count of 4 from there gets just the two bytes left, and start 9 gets nothing.
void TestPlatform::midB_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("slice");
    const QString name = QStringLiteral("市役所前");
    QTest::newRow("first cell") << name << 1 << 2 << QStringLiteral("市");
    QTest::newRow("last cell") << name << 7 << 2 << QStringLiteral("前");
    QTest::newRow("fewer at the end") << name << 7 << 4 << QStringLiteral("前");
    QTest::newRow("past the end") << name << 9 << 2 << QString();
    QTest::newRow("two half-width in a cell") << QStringLiteral("AB駅") << 1 << 2 << QStringLiteral("AB");
    // A slice that starts inside a double-byte character reads its trail byte as whatever it is.
    QTest::newRow("cut double-byte") << QStringLiteral("A駅") << 1 << 2
                                     << Cp932::decode(QByteArray("A\x89"));
    QTest::newRow("zero count") << name << 1 << 0 << QString();
}

void TestPlatform::midB()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(QString, slice);
    QCOMPARE(MidB_ASCII(text, start, count), slice);
}

void TestPlatform::fileFilter()
{
    // The input has the form of the Windows file dialogs: description and patterns in turn, each
    // ended by a NUL, and one more NUL to close the list. The third description names *.gif but
    // not *.GIF, so its full pattern list is still added.
    const QString filter = QStringLiteral("整理券プラグイン(*.4SP)") + QChar(u'\0') + QStringLiteral("*.4SP")
        + QChar(u'\0') + QStringLiteral("画像") + QChar(u'\0') + QStringLiteral("*.bmp;*.jpg")
        + QChar(u'\0') + QStringLiteral("GIF画像(*.gif)") + QChar(u'\0') + QStringLiteral("*.gif;*.GIF")
        + QChar(u'\0') + QChar(u'\0');
    // A description that names its patterns keeps them once; the others get theirs added.
    QCOMPARE(qtFileFilter(filter),
             QStringLiteral("整理券プラグイン(*.4SP);;画像 (*.bmp *.jpg);;GIF画像(*.gif) (*.gif *.GIF)"));
}

// 0x72D2F8 splits into blue 0x72 = 114, green 0xD2 = 210 and red 0xF8 = 248.
void TestPlatform::colourByteOrder()
{
    // Red sits in the low byte.
    QCOMPARE(colourFromBgr(0x72D2F8), QColor(248, 210, 114));
    QCOMPARE(bgrFromColour(QColor(255, 192, 128)), quint32(0x80C0FF));
}

// Queued answers are used up one by one, and a chooser that finds its queue empty behaves as if
// cancelled: it returns 0 or an empty name and leaves the caller's variables alone.
void TestPlatform::dialogsGoThroughTheHost()
{
    ScriptedHost scripted;
    scripted.files.enqueue(QStringLiteral("/data/route.4SP"));
    QCOMPARE(Kd3FileDlg(nullptr, 0, QString(), QString(), QStringLiteral("プラグインの選択")),
             QStringLiteral("/data/route.4SP"));
    QCOMPARE(Kd3FileDlg(nullptr, 0, QString(), QString(), QStringLiteral("again")), QString());
    QCOMPARE(scripted.dialogTitles, (QStringList{QStringLiteral("プラグインの選択"), QStringLiteral("again")}));

    quint32 colour = 0x123456;
    CustomColours custom{};
    QCOMPARE(Kd3ChooseColor(nullptr, colour, custom), 0);
    QCOMPARE(colour, quint32(0x123456));
    scripted.colours.enqueue(0xABCDEF);
    QCOMPARE(Kd3ChooseColor(nullptr, colour, custom), 1);
    QCOMPARE(colour, quint32(0xABCDEF));

    qint16 zeroMode = 1, shift = 0, fillZero = 2;
    QCOMPARE(Call_dlg100(nullptr, 4, zeroMode, shift, fillZero), 0);
    QCOMPARE(zeroMode, qint16(1));

    SystemTime date;
    QCOMPARE(Call_dlg111(nullptr, date), 0);
    scripted.dates.enqueue(SystemTime{2027, 4, 0, 1});
    QCOMPARE(Call_dlg111(nullptr, date), 1);
    QCOMPARE(date.day, qint16(1));
}

// Without a desktop host (the tools), a question is answered No and the choosers choose
// nothing, leaving what they were given as it was.
void TestPlatform::coreHostAsksNothing()
{
    // No ScriptedHost is made here, so the one from the test before must be gone. No is the answer
    // that erases nothing.
    QCOMPARE(host().messageBox(nullptr, QStringLiteral("消去しますか？"), Host::Buttons::YesNo),
             Host::Answer::No);
    QCOMPARE(Kd3FileDlg(nullptr, 0, QString(), QString(), QStringLiteral("選択")), QString());
    qint16 zeroMode = 1, shift = 0, fillZero = 2;
    QCOMPARE(Call_dlg100(nullptr, 4, zeroMode, shift, fillZero), 0);
    QCOMPARE(zeroMode, qint16(1));
    QVERIFY(!host().openFolder(QDir::tempPath()));
}

void TestPlatform::boundedFiles()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.txt"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("12345");
    out.close();
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    using Status = BoundedFile::Status;
    QCOMPARE(readBoundedFile(file, 5).status, Status::Ok);
    QCOMPARE(readBoundedFile(file, 5).bytes, QByteArray("12345"));
    // The limit is inclusive: five bytes pass at 5 and fail at 4, where the size is reported but
    // no part of the content is handed over.
    const BoundedFile large = readBoundedFile(file, 4);
    QCOMPARE(large.status, Status::TooLarge);
    QCOMPARE(large.sizeWhenOpened, 5);
    QVERIFY(large.bytes.isEmpty());
    // Nothing that is not a plain file is opened: a FIFO would block the reader.
    for (const QString &path : {dir.filePath(QStringLiteral("none")), dir.path(), fifo, QString()})
        QCOMPARE(readBoundedFile(path, 100).status, Status::NotAFile);
}

// Our own settings keep their values in the side file of the program folder; an oversized
// side file is not read (nor written over) and every key reads as its fallback.
void TestPlatform::sideSettings()
{
    ScriptedHost scripted;
    QCOMPARE(SideSettings::value(QStringLiteral("board/scale"), 1).toInt(), 1);
    QVERIFY(SideSettings::setValue(QStringLiteral("board/scale"), 3));
    QCOMPARE(SideSettings::value(QStringLiteral("board/scale"), 1).toInt(), 3);
    QCOMPARE(QFileInfo(SideSettings::path()).fileName(), QStringLiteral("FB-207.ext.ini"));

    QFile file(SideSettings::path());
    // Appending keeps the stored 3 in the file, and semicolons begin a comment in an INI file, so
    // the size alone can make the value fall back to 1.
    QVERIFY(file.open(QIODevice::Append));
    file.write(QByteArray(100 * 1024, ';'));
    file.close();
    QCOMPARE(SideSettings::value(QStringLiteral("board/scale"), 1).toInt(), 1);
    QVERIFY(!SideSettings::setValue(QStringLiteral("board/scale"), 2));
}

// Folder and .EXE ending are dropped, and an empty path falls back to the built-in name. Qt Test
// turns the char literals into QString for these columns.
void TestPlatform::titleFromTheExecutable_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("title");
    QTest::newRow("a copy") << "/opt/boards/FB-208" << "FB-208";
    QTest::newRow("on Windows") << "C:/boards/FB-208.EXE" << "FB-208";
    QTest::newRow("by PATH") << "FB-307" << "FB-307";
    QTest::newRow("no name: the build's") << "" << "FB-207";
}

// The model number is the executable's name: the title, and the files named after it.
void TestPlatform::titleFromTheExecutable()
{
    QFETCH(QString, executable);
    QFETCH(QString, title);
    setAppTitleFromExecutable(executable);
    // Both names are taken before the title is reset and compared after it: a failing QCOMPARE
    // returns at once and would otherwise leave the wrong title to the tests that follow.
    const QString shown = appTitle();
    const QString settings = SettingsFile::pathIn(QStringLiteral("/boards"));
    setAppTitleFromExecutable(QString());
    QCOMPARE(shown, title);
    QCOMPARE(settings, QStringLiteral("/boards/") + title + QStringLiteral(".in4"));
    QCOMPARE(appTitle(), QStringLiteral("FB-207"));
}

// The program itself, copied under another name, answers with that name.
void TestPlatform::copiedProgramTakesItsName()
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("FB-208"));
    QVERIFY(QFile::copy(QStringLiteral(FB207_APP_PATH), copy));
    QProcess program;
    program.start(copy, {QStringLiteral("--version")});
    // Waiting for the end means the whole output is there to read; a program that cannot start
    // fails here too.
    QVERIFY(program.waitForFinished(30000));
    QVERIFY2(program.readAllStandardOutput().startsWith("FB-208 "), "the version line names FB-208");
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "test_platform.moc"
