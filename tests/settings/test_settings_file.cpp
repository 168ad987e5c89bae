/*
 * Checks the settings file at two levels. The first tests deal with bytes and path names only:
 * SettingsFile::write() and read() turn a SettingsRecord into the file's layout and back, also for
 * files cut short at chosen places. The others make a Forms object, put a file in place or set
 * controls, call LoadIni() or SaveIni(), and look at the controls, the bytes on disk and the
 * messages that ScriptedHost collected. Several make the file system refuse a write, by folder
 * permissions, a file size limit or a hook before the commit, and undo that again.
 */
#include "../board/Form1Probe.h"

#include "board/BoardDisplay.h"
#include "board/Form1.h"
#include "board/Forms.h"
#include "console/frmCtl.h"
#include "controls/ChimeiCtl_B.h"
#include "controls/M_Degit.h"
#include "platform/Cp932.h"
#include "platform/FileSet.h"
#include "settings/OptionWidgets.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIo.h"

#include "ScriptedHost.h"
#include "board/mdl207_000.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QtEndian>

#include <QProcess>

#include <csignal>
#include <cstring>
#include <memory>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The fields of sections 1 to 8 as the file lays them out: T a text, h 16 bits, i 32 bits.
const char *const kLayout = "TT"                       // folders
                            "h iii hh hhhhhhhh TTT"    // panel and ticket numbers
                            "iii hhhhhhhhhh"           // digits
                            "ii hh"                    // strip
                            "TT hhhh T h TTT hhhh TTTT" // sounds
                            "h T hhh T"                // ticket preview
                            "h ii hh ii"               // console
                            "ii";                      // board

// A record whose k-th field (from 1) holds k, or the text "欄k" for a text field; custom
// colours and digit formats get values of their own.
SettingsRecord numberedRecord()
{
    SettingsRecord record;
    int k = 0;
    record.forEachField([&k](const FieldInfo &, auto &member) {
        // Counting starts at 1, so no field holds 0 or an empty text, and a field left out or
        // exchanged in the file shows up. The 70 fields get 1 to 70.
        ++k;
        // The member's type is tested at compile time, so the text is assigned only to a QString
        // and the cast is compiled only for numbers.
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(member)>, QString>)
            member = QStringLiteral("欄%1").arg(k);
        else
            member = static_cast<std::remove_cvref_t<decltype(member)>>(k);
    });
    for (int c = 0; c < 17; ++c)
        record.CustColors[size_t(c)] = 0x100000 + c;
    // Three different divisors keep the members of a format apart: cell 59 gets 3, 2 and 4, so two
    // members exchanged in the file would be noticed.
    for (int i = 0; i < 60; ++i)
        record.DegitFormat[size_t(i)] = {qint16(i % 4), qint16(i % 3), qint16(i % 5)};
    return record;
}

// Writes the low byte first whatever the machine's own order is. The type passed in decides the
// width of the field, so callers cast to a 16-bit or 32-bit type.
template<class T> void append(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

// The file for numberedRecord(), built from the layout above.
QByteArray expectedNumberedFile()
{
    QByteArray out;
    int k = 0;
    // Follows the layout string and not the record's own list of fields, so that the two check
    // each other. Spaces do not count, which keeps k in step with numberedRecord().
    for (const char *c = kLayout; *c; ++c) {
        if (*c == ' ')
            continue;
        ++k;
        if (*c == 'T') {
            // A text is its byte count in 16 bits, then its CP932 bytes with no end mark: 欄1 takes
            // two bytes for the length, two for 欄 and one for the digit, five in all.
            const QByteArray text = Cp932::encode(QStringLiteral("欄%1").arg(k));
            append(out, quint16(text.size()));
            out += text;
        } else if (*c == 'h') {
            append(out, qint16(k));
        } else {
            append(out, qint32(k));
        }
    }
    for (int c = 0; c < 17; ++c)
        append(out, qint32(0x100000 + c));
    // The count stands before the 60 formats of three 16-bit numbers each, so the last 362 bytes
    // of a file are 2 + 360.
    append(out, qint16(60));
    for (int i = 0; i < 60; ++i) {
        append(out, qint16(i % 4));
        append(out, qint16(i % 3));
        append(out, qint16(i % 5));
    }
    return out;
}

// A file that cannot be opened gives an empty array, which a caller cannot tell from an empty
// file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A check that fails in here returns from this helper only: the test is marked as failed, but the
// caller goes on with its next line.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// While alive, the permission bits bind this thread even when it runs as root (which
// otherwise writes into a read-only folder all the same).
class PermissionsApply
{
public:
    // Version 3 of the interface spreads the capabilities over two 32-bit words, hence the arrays
    // of two. The three that override file permissions have numbers below 32, so all are in word
    // 0. Only the effective set is lowered; the permitted set still holds them, which allows the
    // destructor to take them back.
    PermissionsApply()
    {
        syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, m_saved, sizeof reduced);
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        syscall(SYS_capset, &m_header, reduced);
    }
    ~PermissionsApply() { syscall(SYS_capset, &m_header, m_saved); }

private:
    // Pid 0 means the calling thread, so the object has to be destroyed on the thread that made
    // it.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
};

// Plain ASCII but for é, which CP932 does not have; the message below must quote the whole text,
// the character and its code point.
const QString kJoseFolder = QStringLiteral("/home/jos\u00E9/fare");
const QString kJoseMessage = QStringLiteral(
    "「/home/jos\u00E9/fare」の文字「\u00E9」(U+00E9) は Shift_JIS にないので設定ファイルに保存できません。"
    "Shift_JIS の文字だけの名前にしてください。");

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Run around each test and each data row, so every one works with a host of its own.
    void init();
    void cleanup();

    void layout();
    void emptyRecordIs598Bytes();
    void readBack();
    void shortFile_data();
    void shortFile();
    void digitCountIgnored();
    void pathBesideExecutable_data();
    void pathBesideExecutable();
    void relativeNamesCountFromTheSettingsFolder_data();
    void relativeNamesCountFromTheSettingsFolder();

    void missingFileIsSilent();
    void roundTripRestoresEveryHome();
    void loadingBlanksAndColoursTheCells();
    void refusedValueStopsLoading();
    void saveLeavesNoTrailingBytes();
    void failedSaveKeepsOldFile();
    void saveIntoMissingFolderReports();
    void textWithoutShiftJisFormIsNotSaved();
    void pathWithoutShiftJisFormIsRefused_data();
    void pathWithoutShiftJisFormIsRefused();
    void fileThatIsNotPlainIsReported();
    void readOnlyFolderSavesInPlace();
    void refusedFileIsKept_data();
    void refusedFileIsKept();
    void inPlaceSaveCutShortKeepsOldFile_data();
    void inPlaceSaveCutShortKeepsOldFile();
    void savedFileAsBefore();
    void failedCommitKeepsOldFile();
    void loadingShowsThePanelTwice();

private:
    // Forms objects are local to the tests and not kept here, so a test can end one run of the
    // program and begin another under the same host.
    std::unique_ptr<ScriptedHost> m_host;
    QString m_path;
};

void TestSettingsFile::init()
{
    m_host = std::make_unique<ScriptedHost>();
    // The settings file beside the program, in the host's own folder.
    m_path = SettingsFile::path();
    QCOMPARE(m_path, m_host->programFolder() + QStringLiteral("/FB-207.in4"));
}

void TestSettingsFile::cleanup()
{
    m_host.reset();
}

void TestSettingsFile::layout()
{
    QCOMPARE(SettingsFile::write(numberedRecord()), expectedNumberedFile());
}

void TestSettingsFile::emptyRecordIs598Bytes()
{
    SettingsRecord record;
    record.OptionChimei.ChimeiFontMode = -1;
    record.OptionPath.FareDataDir = QStringLiteral("C:\\運賃～");
    const QByteArray bytes = SettingsFile::write(record);
    // The folder's byte length and its CP932 bytes (～ is 81 60).
    QCOMPARE(bytes.size(), 598 + 9);
    // The literal is split because a hex escape takes in every hex digit after it, and C is one.
    // The length 11 is given since the data contains a zero byte.
    QCOMPARE(bytes.left(11), QByteArray("\x09\x00" "C:\\\x89\x5e\x92\xc0\x81\x60", 11));
    // No strings at all: 598 bytes, the digit count 60 just before the 360 bytes of formats,
    // and no selection written as -1.
    record.OptionPath.FareDataDir.clear();
    const QByteArray empty = SettingsFile::write(record);
    QCOMPARE(empty.size(), 598);
    // The count is 362 bytes from the end, at offset 236, behind 168 bytes of empty fields and 68
    // bytes for the 17 colours.
    QCOMPARE(qFromLittleEndian<qint16>(empty.constData() + 598 - 362), qint16(60));
    // Two empty folder texts take 4 bytes, the panel section 40, the digits 32 and the strip's two
    // colours 8, so the font mode is at offset 84.
    const int fontModeAt = 2 + 2 + (2 + 12 + 4 + 16 + 6) + 32 + 8; // after the strip colours
    QCOMPARE(qFromLittleEndian<qint16>(empty.constData() + fontModeAt), qint16(-1));
}

void TestSettingsFile::readBack()
{
    SettingsRecord record = numberedRecord();
    // CP932 has ① but the basic Shift_JIS set does not, so this path tells the two apart.
    record.OptionSeiriken.SeiriPlgPath = QStringLiteral("/プラグイン/①.4SP");
    const SettingsRecord read = SettingsFile::read(SettingsFile::write(record));
    // Comparing the rewritten bytes covers all the fields at once; the checks after it look at
    // single values in the last colour and the last format.
    QCOMPARE(SettingsFile::write(read), SettingsFile::write(record));
    QCOMPARE(read.OptionSeiriken.SeiriPlgPath, QStringLiteral("/プラグイン/①.4SP"));
    QCOMPARE(read.CustColors[16], 0x100010);
    QCOMPARE(read.DegitFormat[59].FillZero, qint16(59 % 5));
}

void TestSettingsFile::shortFile_data()
{
    QTest::addColumn<int>("keep");
    QTest::addColumn<QString>("tapeDir");     // the second text
    QTest::addColumn<int>("autoNumbers");     // the first number
    QTest::addColumn<int>("lastFillZero");
    // The first two texts take five bytes each, so the second ends at 10 and the first number,
    // field 3, is bytes 10 and 11.
    const int full = int(expectedNumberedFile().size());
    QTest::newRow("empty") << 0 << QString() << 0 << 0;
    QTest::newRow("inside the second text") << 8 << QString() << 0 << 0;
    QTest::newRow("after the second text") << 10 << QStringLiteral("欄2") << 0 << 0;
    // With one of its two bytes left the number reads as 0, not as half a value.
    QTest::newRow("half a number") << 11 << QStringLiteral("欄2") << 0 << 0;
    QTest::newRow("one number") << 12 << QStringLiteral("欄2") << 3 << 0;
    // The last FillZero loses a byte and reads as 0 instead of 59 % 5 = 4, while the fields before
    // it keep their values.
    QTest::newRow("last byte missing") << full - 1 << QStringLiteral("欄2") << 3 << 0;
    QTest::newRow("complete") << full << QStringLiteral("欄2") << 3 << 59 % 5;
}

void TestSettingsFile::shortFile()
{
    QFETCH(int, keep);
    QFETCH(QString, tapeDir);
    QFETCH(int, autoNumbers);
    QFETCH(int, lastFillZero);
    const SettingsRecord read = SettingsFile::read(expectedNumberedFile().left(keep));
    QCOMPARE(read.OptionPath.TapeDataDir, tapeDir);
    QCOMPARE(int(read.OptionPanel.UseAutoSeiriNum), autoNumbers);
    QCOMPARE(int(read.DegitFormat[59].FillZero), lastFillZero);
    // These rows end long before the board's position, which must then read as 0.
    if (keep < 40)
        QCOMPARE(read.BoardPos.BoardTop, 0);
}

void TestSettingsFile::digitCountIgnored()
{
    // Whatever the count says, 60 formats are read: with 0, 5, -1 or 600 in its place cell 59
    // still has FillZero 4 and cell 58 has Shift 2.
    for (qint16 count : {qint16(0), qint16(5), qint16(-1), qint16(600)}) {
        QByteArray bytes = expectedNumberedFile();
        qToLittleEndian(count, bytes.data() + bytes.size() - 362);
        const SettingsRecord read = SettingsFile::read(bytes);
        QCOMPARE(read.DegitFormat[59].FillZero, qint16(59 % 5));
        QCOMPARE(read.DegitFormat[58].Shift, qint16(58 % 4));
    }
    // A text whose length runs past the end of the file reads as empty.
    const QByteArray cut("\xff\xff" "abc", 5);
    QCOMPARE(SettingsFile::read(cut).OptionPath.FareDataDir, QString());
}

void TestSettingsFile::pathBesideExecutable_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::newRow("folder") << "/opt/fb207/bin" << "/opt/fb207/bin/FB-207.in4";
    // A folder that already ends in its separator gets no second one, and the backslash of a drive
    // root counts as a separator too.
    QTest::newRow("root") << "/" << "/FB-207.in4";
    QTest::newRow("drive root") << "C:\\" << "C:\\FB-207.in4";
}

void TestSettingsFile::pathBesideExecutable()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QCOMPARE(SettingsFile::pathIn(folder), path);
}

void TestSettingsFile::relativeNamesCountFromTheSettingsFolder_data()
{
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("opened"); // "~" is the settings file's folder
    QTest::newRow("bare name") << "chime.wav" << "~/chime.wav";
    QTest::newRow("below") << "sounds/chime.wav" << "~/sounds/chime.wav";
    QTest::newRow("above") << "../data/demo" << "~/../data/demo";
    QTest::newRow("dot") << "." << "~";
    QTest::newRow("absolute") << "/usr/share/fb207/12.hy3" << "/usr/share/fb207/12.hy3";
    // A path with a drive letter is taken as absolute, though Linux itself would see a relative
    // name in it.
    QTest::newRow("drive") << "C:\\運賃\\" << "C:\\運賃\\";
    QTest::newRow("empty names nothing") << "" << "";
}

void TestSettingsFile::relativeNamesCountFromTheSettingsFolder()
{
    QFETCH(QString, named);
    QFETCH(QString, opened);
    // Started from another folder, as ./run or a desktop menu may do.
    const QString before = QDir::currentPath();
    // A name resolved against the working folder would now give a different result from one
    // resolved against the settings folder. The working folder belongs to the whole process, so it
    // is put back at the end.
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    const QString folder = QFileInfo(m_path).absolutePath();
    // Rows with .. are expected in cleaned form: if the folder is /a/b, ~/../data/demo becomes
    // /a/b/../data/demo and then /a/data/demo. The other rows must come back exactly as written.
    opened.replace(u'~', folder);
    QCOMPARE(SettingsFile::resolve(named), opened.contains(QLatin1String("..")) ? QDir::cleanPath(opened) : opened);
    QDir::setCurrent(before);
}

void TestSettingsFile::missingFileIsSilent()
{
    Forms forms;
    InitPanel(forms);
    // The value shows whether loading reached the board: without a file the 120 stays, while a
    // file that loads blanks the cells.
    Form1Probe::Degit(forms.form1(), 3)->setValue(120);
    LoadIni(forms, m_path);
    QVERIFY(m_host->messages.isEmpty());
    QCOMPARE(forms.option().Combo3()->currentIndex(), -1);
    QVERIFY(forms.option().Check1()->isChecked());
    QCOMPARE(Form1Probe::Degit(forms.form1(), 3)->Value(), QVariant(120));
}

void TestSettingsFile::roundTripRestoresEveryHome()
{
    {
        // Stands for the run that saves. It is gone before the second Forms is made, so what that
        // one shows can only have come through the file.
        Forms forms;
        InitPanel(forms);
        frmOption &d = forms.option();
        d.Text2(0)->setText(QStringLiteral("/運賃/データ"));
        d.Check1()->setChecked(false);
        d.Combo2()->setCurrentIndex(7);
        d.Option3(1)->setChecked(true);
        // Option3 works in pairs, 0 with 1 and 2 with 3, so this choice does not undo the one
        // before it.
        d.Option3(2)->setChecked(true);
        d.txtSelectPanel(1)->setText(QStringLiteral("/パネル/on1.bmp"));
        d.Command8(2)->setBackColor(0x00FF00);
        d.Check3(3)->setChecked(true);
        d.Combo4(4)->setCurrentIndex(149);
        d.Combo3()->setCurrentIndex(4);
        d.Check4()->setChecked(true);
        d.Option2(1)->setChecked(true);
        d.Option6(0)->setChecked(true);
        d.Combo1()->setCurrentIndex(9);
        d.txtSelectSound(10)->setText(QStringLiteral("/音/3.mid"));
        d.Option4(2)->setChecked(true);
        d.Label10()->setText(QStringLiteral("2025/01/31"));
        forms.record().CustColors[4] = 0x445566;
        for (int i = 1; i <= 60; ++i)
            forms.board().setCellFormat(i, {.zeroMode = 2, .shift = 1, .fillZero = 3});
        forms.form1().move(150, 90);
        frmCtl &ctl = forms.ctl();
        // One bar stands a step above its minimum and the other at its maximum, so values
        // exchanged or off by one would be noticed.
        ctl.HScroll1(0)->setValue(ctl.HScroll1(0)->minimum() + 1);
        ctl.HScroll1(1)->setValue(ctl.HScroll1(1)->maximum());
        ctl.Check2()->setChecked(true);
        ctl.move(40, 30);
        // Without a path SaveIni() and LoadIni() use the file beside the program, which is why
        // m_path exists afterwards.
        SaveIni(forms);
    }
    QVERIFY(m_host->messages.isEmpty());
    QVERIFY(QFile::exists(m_path));

    Forms forms;
    InitPanel(forms);
    LoadIni(forms);
    QVERIFY(m_host->messages.isEmpty());
    const frmOption &d = forms.option();
    QCOMPARE(d.Text2(0)->text(), QStringLiteral("/運賃/データ"));
    QVERIFY(!d.Check1()->isChecked());
    // The enabled state has to follow the loaded choice: with Check1 off, Frame3 is disabled, just
    // as the frames and lists checked below are enabled by theirs.
    QVERIFY(!d.Frame3()->isEnabled());
    QCOMPARE(d.Combo2()->currentIndex(), 7);
    QVERIFY(d.Option3(1)->isChecked() && !d.Option3(0)->isChecked());
    QVERIFY(d.Option3(2)->isChecked() && !d.Option3(3)->isChecked());
    QVERIFY(d.Frame6(1)->isEnabled() && !d.Frame6(1)->isHidden());
    QCOMPARE(d.txtSelectPanel(1)->text(), QStringLiteral("/パネル/on1.bmp"));
    QCOMPARE(d.Command8(2)->BackColor(), 0x00FF00u);
    QVERIFY(d.Check3(3)->isChecked() && d.Combo4(3)->isEnabled() && d.Combo4(4)->isEnabled());
    // The entries count from 1 and the index from 0, so index 149 reads 150; likewise index 9 of
    // Combo1 reads 10.
    QCOMPARE(d.Combo4(4)->currentText(), QStringLiteral("150"));
    QCOMPARE(d.Combo3()->currentIndex(), 4);
    QVERIFY(d.Check4()->isChecked());
    QVERIFY(d.Option2(1)->isChecked() && d.Option6(0)->isChecked());
    // The first run did not touch these two, so they must come back with their start choice.
    QVERIFY(d.Option2(2)->isChecked() && d.Option7(0)->isChecked());
    QCOMPARE(d.Combo1()->currentText(), QStringLiteral("10"));
    QCOMPARE(d.txtSelectSound(10)->text(), QStringLiteral("/音/3.mid"));
    QVERIFY(d.Option4(2)->isChecked() && !d.Option4(0)->isChecked());
    QCOMPARE(d.Label10()->text(), QStringLiteral("2025/01/31"));
    QCOMPARE(forms.record().CustColors[4], 0x445566);
    QCOMPARE(forms.form1().pos(), QPoint(150, 90));
    const frmCtl &ctl = forms.ctl();
    QCOMPARE(ctl.HScroll1(0)->value(), ctl.HScroll1(0)->minimum() + 1);
    QCOMPARE(ctl.HScroll1(1)->value(), ctl.HScroll1(1)->maximum());
    QVERIFY(ctl.Check2()->isChecked());
    QCOMPARE(ctl.pos(), QPoint(40, 30));
    for (int i : {1, 60}) {
        const BoardDisplay::CellFormat format = forms.board().cellFormat(i);
        QCOMPARE(format.shift, qint16(1));
        QCOMPARE(format.zeroMode, qint16(2));
        QCOMPARE(format.fillZero, qint16(3));
    }
    // Applied to the board: bold strip, the chosen font rule, numbers hidden.
    QVERIFY(Form1Probe::ChimeiCtl(forms.form1())->FontBold());
    QCOMPARE(Form1Probe::ChimeiCtl(forms.form1())->FontMode(), qint16(4));
    QVERIFY(Form1Probe::lblSeiriNum(forms.form1(), 30)->isHidden());
}

void TestSettingsFile::loadingBlanksAndColoursTheCells()
{
    // A fixed date keeps the record the same on whatever day the test runs.
    SettingsRecord record = startupOptionRecord(QDate(2026, 12, 18));
    record.OptionDegit.DegitBackColor = 0x101010;
    record.OptionDegit.DegitLitColor = 0x0000FF;
    record.OptionChimei.ChimeiForeColor = 0x00FF00;
    {
        // A console section as the console writes it.
        Forms donor;
        // Puts the console's present state into the donor's record, from which only this one
        // section is copied.
        donor.ctl().GetCtrlDataInfo();
        record.CtlInfo = donor.record().CtlInfo;
    }
    writeAll(m_path, SettingsFile::write(record));

    Forms forms;
    Form1 &board = forms.form1();
    // InitPanel() is not called in this test, so loading alone has to blank the 230 and set the
    // colours.
    Form1Probe::Degit(board, 5)->setValue(230);
    LoadIni(forms, m_path);
    QVERIFY(m_host->messages.isEmpty());
    for (int i : {1, 5, 60}) {
        // A blank cell holds a single space, not an empty text or a number.
        QCOMPARE(Form1Probe::Degit(board, i)->Value(), QVariant(QStringLiteral(" ")));
        QCOMPARE(Form1Probe::Degit(board, i)->BackColor(), 0x101010u);
        QCOMPARE(Form1Probe::Degit(board, i)->DegitForeColor(), 0x0000FFu);
    }
    QCOMPARE(Form1Probe::TimeDegit(board, 1)->BackColor(), 0x101010u);
    QCOMPARE(Form1Probe::ChimeiCtl(board)->ForeColor(), 0x00FF00u);
    QCOMPARE(forms.option().M_Degit1()->DegitForeColor(), 0x0000FFu);
}

void TestSettingsFile::refusedValueStopsLoading()
{
    SettingsRecord record = startupOptionRecord(QDate(2026, 12, 18));
    // The record differs on both sides of the refused style: the folder and the ON1 colour are
    // loaded before it, the zero padding and the bold strip would come after it.
    record.OptionPath.FareDataDir = QStringLiteral("/新しい");
    record.OptionPanel.SeiriNumColorOn1 = 0x0000FF;
    record.OptionPanel.SeiriNumStyle = 12; // one past the last scheme
    record.OptionPanel.SeiriNumZeroPad = 1;
    record.OptionChimei.ChimeiBold = 1;
    writeAll(m_path, SettingsFile::write(record));

    Forms forms;
    InitPanel(forms);
    LoadIni(forms, m_path);
    QCOMPARE(m_host->messages.size(), 1);
    const ScriptedHost::Message &message = m_host->messages.first();
    QVERIFY2(message.text.startsWith(QStringLiteral("エラー Code:380\r\n内容:")), qPrintable(message.text));
    QVERIFY(message.text.contains(QStringLiteral("\r\nモジュール:mdlIniIo.LoadIni()\r\n")));
    // Three line breaks make four lines: the code, the content, the module and a last one that
    // tells what becomes of the file.
    QCOMPARE(message.text.count(QStringLiteral("\r\n")), 3);
    QCOMPARE(message.buttons, Host::Buttons::Ok);
    // What came before the refused value is in place; what came after is not.
    const frmOption &d = forms.option();
    QCOMPARE(d.Text2(0)->text(), QStringLiteral("/新しい"));
    QCOMPARE(d.Command5(1)->BackColor(), 0x0000FFu);
    QCOMPARE(d.Combo2()->currentIndex(), 0);
    QVERIFY(!d.Check2()->isChecked());
    QVERIFY(!d.Check4()->isChecked());
    QVERIFY(!Form1Probe::ChimeiCtl(forms.form1())->FontBold());
}

void TestSettingsFile::saveLeavesNoTrailingBytes()
{
    // Far longer than the 608 bytes of the new file, so writing over the start without cutting off
    // the rest would leave a tail of x.
    writeAll(m_path, QByteArray(5000, 'x'));
    Forms forms;
    SaveIni(forms, m_path);
    QVERIFY(m_host->messages.isEmpty());
    const QByteArray saved = readAll(m_path);
    QCOMPARE(saved, SettingsFile::write(forms.record()));
    // Only the fixed date is a text at first start: 598 bytes and "yyyy/mm/dd".
    QCOMPARE(saved.size(), 598 + 10);
}

void TestSettingsFile::failedSaveKeepsOldFile()
{
    const QByteArray old = QByteArray(700, 'o');
    writeAll(m_path, old);
    Forms forms;
    forms.option().Text2(0)->setText(QStringLiteral("/新しい設定"));
    // Files may grow to 100 bytes only, whoever writes them: the save fails part-way.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    // Only the soft limit goes down, so the process can raise it again without privileges. With
    // SIGXFSZ ignored, a write past the limit fails instead of ending the process. Any settings
    // file is longer than 100 bytes, as even an empty record takes 598.
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    SaveIni(forms, m_path);
    // The limit holds for all files that this process writes, so it is lifted as soon as the save
    // returns.
    setrlimit(RLIMIT_FSIZE, &previous);

    QCOMPARE(readAll(m_path), old);
    QCOMPARE(m_host->messages.size(), 1);
    QVERIFY2(m_host->messages.first().text.startsWith(QStringLiteral("エラー Code:75\r\n内容:")),
             qPrintable(m_host->messages.first().text));
    QCOMPARE(m_host->messages.first().text.count(QStringLiteral("\r\n")), 1);
    // The unfinished new file must not stay behind beside the old one.
    QCOMPARE(QDir(m_host->programFolder()).entryList(QDir::Files), QStringList{QStringLiteral("FB-207.in4")});
}

void TestSettingsFile::saveIntoMissingFolderReports()
{
    Forms forms;
    SaveIni(forms, m_host->programFolder() + QStringLiteral("/gone/FB-207.in4"));
    QCOMPARE(m_host->messages.size(), 1);
    QVERIFY(m_host->messages.first().text.startsWith(QStringLiteral("エラー Code:75\r\n内容:")));
}

// A folder whose name CP932 cannot hold is written empty, never as bytes that read back as
// another folder, and the save says so.
void TestSettingsFile::textWithoutShiftJisFormIsNotSaved()
{
    Forms forms;
    forms.option().Text2(0)->setText(kJoseFolder);
    forms.option().Text2(1)->setText(QStringLiteral("/放送"));
    SaveIni(forms, m_path);
    QCOMPARE(m_host->messages.size(), 1);
    QCOMPARE(m_host->messages.first().text, kJoseMessage);
    const SettingsRecord saved = SettingsFile::read(readAll(m_path));
    // A refused text does not stop the save: the first folder is empty in the file, and the second
    // is stored as usual.
    QCOMPARE(saved.text(Setting::FareDataDir), QString());
    QCOMPARE(saved.text(Setting::TapeDataDir), QStringLiteral("/放送"));
}

void TestSettingsFile::pathWithoutShiftJisFormIsRefused_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("chosen") << "chosen";
    QTest::newRow("typed") << "typed";
    QTest::newRow("plug-in chosen") << "plug-in";
}

// Where a folder is chosen or typed, a name the settings file cannot hold is refused with
// a message that names the character; the text stays as it was.
void TestSettingsFile::pathWithoutShiftJisFormIsRefused()
{
    QFETCH(QString, how);
    Forms forms;
    QLineEdit *folder = how == u"plug-in" ? forms.option().txtSeiriPlgDir() : forms.option().Text2(0);
    // One letter short, so typing é would make the refused name and typing e makes one that is
    // accepted.
    folder->setText(QStringLiteral("/home/jos"));
    if (how == u"plug-in") {
        forms.option().chkUseSeiriPrev()->setChecked(true); // enables the plug-in frame
        // The host answers the file dialog from this queue, so the entry has to be there before
        // the click. The é is in the folder; the file name 券.4SP alone could be stored.
        m_host->files.enqueue(kJoseFolder + QStringLiteral("/券.4SP"));
        forms.option().Command1()->click();
    } else if (how == u"chosen") {
        m_host->folders.enqueue(kJoseFolder);
        forms.option().Command3_Click(0);
    } else {
        folder->setFocus();
        // Puts the cursor behind the last letter and drops any selection, so the key adds to the
        // text instead of replacing it.
        folder->end(false);
        // The line edit takes the character from the text of the event, so the key code can stay
        // unknown.
        QTest::sendKeyEvent(QTest::Click, folder, Qt::Key_unknown, QStringLiteral("\u00E9"), Qt::NoModifier);
    }
    QCOMPARE(folder->text(), QStringLiteral("/home/jos"));
    QCOMPARE(m_host->messages.size(), 1);
    QVERIFY2(m_host->messages.first().text.contains(QStringLiteral("「\u00E9」(U+00E9) は Shift_JIS にない")),
             qPrintable(m_host->messages.first().text));
    // A character that it can hold is taken.
    QTest::keyClicks(folder, QStringLiteral("e"));
    QCOMPARE(folder->text(), QStringLiteral("/home/jose"));
}

// A FIFO or a folder in the settings file's place is reported, never opened (a FIFO would
// block the start for good).
void TestSettingsFile::fileThatIsNotPlainIsReported()
{
    QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {m_path}), 0);
    Forms forms;
    LoadIni(forms, m_path);
    QCOMPARE(m_host->messages.size(), 1);
    QCOMPARE(m_host->messages.first().text,
             QStringLiteral("エラー Code:75\r\n内容:設定ファイル「%1」は通常のファイルではありません\r\n"
                            "モジュール:mdlIniIo.LoadIni()\r\n終了するときにも、ここには書きません。").arg(m_path));
    // The end of the run does not put a file in the FIFO's place.
    SaveIni(forms, m_path);
    QCOMPARE(m_host->messages.size(), 2);
    // The type is asked of the file system; opening the FIFO to read it would block the test, as
    // nothing writes to it.
    QVERIFY(QFileInfo::exists(m_path) && !QFileInfo(m_path).isFile());
}

// A folder that takes no new file, holding a settings file that may be written: the file
// is written in place.
void TestSettingsFile::readOnlyFolderSavesInPlace()
{
    writeAll(m_path, QByteArray(700, 'o'));
    const QString folder = m_host->programFolder();
    // Read and execute without write: files in the folder can still be reached and changed, but
    // none can be created, renamed or removed, so a new file beside the old one is impossible.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    Forms forms;
    forms.option().Text2(0)->setText(QStringLiteral("/運賃"));
    {
        PermissionsApply permissions;
        SaveIni(forms, m_path);
    }
    // Comes before the checks, since a failed check returns at once and would leave a folder from
    // which nothing can be deleted.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY2(m_host->messages.isEmpty(), qPrintable(m_host->messages.value(0).text));
    QCOMPARE(SettingsFile::read(readAll(m_path)).text(Setting::FareDataDir), QStringLiteral("/運賃"));
    QCOMPARE(readAll(m_path), SettingsFile::write(forms.record()));
}

void TestSettingsFile::refusedFileIsKept_data()
{
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<QString>("keptName"); // empty: it cannot be kept
    QTest::addColumn<bool>("link");        // the settings file is a link to the file

    QTest::newRow("first") << QStringList{} << false << "FB-207.in4.refused" << false;
    // With .refused and .refused.2 in use the search goes on to .refused.3; the first name carries
    // no number.
    QTest::newRow("name taken")
        << QStringList{QStringLiteral("FB-207.in4.refused"), QStringLiteral("FB-207.in4.refused.2")} << false
        << "FB-207.in4.refused.3" << false;
    QTest::newRow("folder takes no file") << QStringList{} << true << "" << false;
    QTest::newRow("a link to the file") << QStringList{} << false << "FB-207.in4.refused" << true;
}

// A file with a value a control refuses stops the loading there; what followed it would be
// lost with the first save, so the file is kept first (or, when it cannot be, not written).
void TestSettingsFile::refusedFileIsKept()
{
    QFETCH(QStringList, taken);
    QFETCH(bool, readOnlyFolder);
    QFETCH(QString, keptName);
    QFETCH(bool, link);

    const QDir folder(m_host->programFolder());
    // Each of these files holds its own name, so the check at the end notices one that was
    // overwritten.
    for (const QString &name : taken)
        writeAll(folder.filePath(name), name.toUtf8());
    SettingsRecord record = startupOptionRecord(QDate(2026, 12, 18));
    record.OptionPanel.SeiriNumStyle = 12; // one past the last scheme
    // The sounds come after the refused style and are not loaded, so this is a value that a plain
    // save would lose.
    record.OptionSound.SndResetFile = QStringLiteral("/音/リセット.wav");
    const QByteArray refused = SettingsFile::write(record);
    // In the link row the bytes are in real.in4 and m_path only points there; the save must then
    // reach that file through the link.
    const QString file = link ? folder.filePath(QStringLiteral("real.in4")) : m_path;
    writeAll(file, refused);
    if (link)
        QVERIFY(QFile::link(file, m_path));
    if (readOnlyFolder)
        QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    Forms forms;
    InitPanel(forms);
    {
        PermissionsApply permissions;
        // Both calls work on the same Forms, as in one run of the program: what the load met
        // decides whether the save may write.
        LoadIni(forms, m_path);
        SaveIni(forms, m_path);
    }
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Takes what follows the last line break. value(0) gives an empty message when there is none,
    // so the comparison fails in an orderly way.
    const QString lastLine = m_host->messages.value(0).text.section(QStringLiteral("\r\n"), -1);
    if (keptName.isEmpty()) {
        QCOMPARE(lastLine, QStringLiteral("この設定ファイルは別の名前で残せないので、終了するときにも書き換えません。"));
        // One message comes from the load and one from the save, which leaves the file as it is.
        QCOMPARE(m_host->messages.size(), 2);
        QCOMPARE(readAll(m_path), refused);
        return;
    }
    QCOMPARE(lastLine, QStringLiteral("この設定ファイルは「%1」として残しました。").arg(folder.filePath(keptName)));
    QCOMPARE(m_host->messages.size(), 1);
    QCOMPARE(readAll(folder.filePath(keptName)), refused);
    // A kept link would show the newly saved settings under the kept name, so the copy has to be a
    // file of its own.
    QVERIFY(!QFileInfo(folder.filePath(keptName)).isSymLink());
    for (const QString &name : taken)
        QCOMPARE(readAll(folder.filePath(name)), name.toUtf8());
    // The run's own settings are saved as usual.
    QCOMPARE(readAll(file), SettingsFile::write(forms.record()));
}

void TestSettingsFile::inPlaceSaveCutShortKeepsOldFile_data()
{
    QTest::addColumn<int>("sizeLimit");

    QTest::newRow("within the old bytes") << 100;
    // Between the old 700 bytes and the new file, which takes 598 + 10 for the date + 201 for the
    // folder = 809. The file has grown when the write fails, so it must also be cut back to its
    // old length.
    QTest::newRow("past the old bytes") << 750;
}

// A save in place that is cut short (here by a file size limit) never leaves a short or
// mixed file: the old bytes are put back.
void TestSettingsFile::inPlaceSaveCutShortKeepsOldFile()
{
    QFETCH(int, sizeLimit);

    const QByteArray old(700, 'o');
    writeAll(m_path, old);
    const QString folder = m_host->programFolder();
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    Forms forms;
    forms.option().Text2(0)->setText(QStringLiteral("/") + QString(200, u'a'));
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = rlim_t(sizeLimit);
    {
        PermissionsApply permissions;
        // The limit still holds while the old bytes are put back. At 100 only the first 100 bytes
        // can have changed, and these can be written again; a file emptied before the write could
        // not get bytes 100 to 699 back.
        setrlimit(RLIMIT_FSIZE, &small);
        SaveIni(forms, m_path);
        setrlimit(RLIMIT_FSIZE, &previous);
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Guards the second row, which makes sense only if the new file is longer than the old one.
    QVERIFY(SettingsFile::write(forms.record()).size() > old.size());
    QCOMPARE(readAll(m_path), old);
    QCOMPARE(m_host->messages.size(), 1);
    const QString text = m_host->messages.first().text;
    QVERIFY2(text.contains(m_path) && text.endsWith(QStringLiteral("元のファイルに戻しました")), qPrintable(text));
}

// The same choices, made as the user makes them, give the same bytes as the file that the
// program of before the record became the store wrote for them (data/choices.in4).
void TestSettingsFile::savedFileAsBefore()
{
    Forms forms;
    InitPanel(forms);
    frmOption &d = forms.option();
    d.Text2(0)->setText(QStringLiteral("/運賃/データ"));
    d.Text2(1)->setText(QStringLiteral("放送"));
    d.Combo2()->setCurrentIndex(9);
    d.Check2()->setChecked(true);
    // The host answers a colour dialog from this queue, so each colour is added before the click
    // that asks for it. The hook changes the first and the last of the 17 custom colours and is
    // taken out again after this one dialog.
    m_host->colours.enqueue(0x123456);
    m_host->editCustomColours = [](CustomColours &custom) { custom[0] = 0x0A0B0C; custom[16] = 0xFEDCBA; };
    d.Command5(2)->click();
    m_host->editCustomColours = nullptr;
    d.Check1()->setChecked(false);
    d.Option3(1)->setChecked(true);
    d.Option3(6)->setChecked(true);
    d.Option3(5)->setChecked(true);
    d.txtSelectPanel(0)->setText(QStringLiteral("/パネル/off.bmp"));
    d.txtSelectPanel(2)->setText(QStringLiteral("on2.jpg"));
    m_host->colours.enqueue(0x00FF00);
    d.Command8(1)->click();
    d.Check3(0)->setChecked(true);
    d.Combo4(0)->setCurrentIndex(41);
    d.Check3(4)->setChecked(true);
    d.Check3(3)->setChecked(true);
    d.Combo4(4)->setCurrentIndex(149);
    d.Combo4(3)->setCurrentIndex(59);
    m_host->colours.enqueue(0x0000FF);
    d.Command9(0)->click();
    d.Check4()->setChecked(true);
    d.txtSelectSound(0)->setText(QStringLiteral("/音/系統.wav"));
    d.txtSelectSound(1)->setText(QStringLiteral("リセット.mp3"));
    d.Option2(1)->setChecked(true);
    d.Option6(0)->setChecked(true);
    d.txtSelectSound(7)->setText(QStringLiteral("step.wav"));
    d.Combo1()->setCurrentIndex(2);
    // Slots 8 to 10 are numbered from 1, giving 列1 to 列3, while slots 3 to 6 further down are
    // numbered from 0, giving 放送前0 to 放送前3.
    for (int k = 8; k <= 10; ++k)
        d.txtSelectSound(k)->setText(QStringLiteral("列%1.mid").arg(k - 7));
    d.Option2(3)->setChecked(true);
    d.Option7(1)->setChecked(true);
    for (int k = 3; k <= 6; ++k)
        d.txtSelectSound(k)->setText(QStringLiteral("放送前%1.wav").arg(k - 3));
    d.chkUseSeiriPrev()->setChecked(true);
    d.txtSeiriPlgDir()->setText(QStringLiteral("/券/sample.4SP"));
    d.Option4(2)->setChecked(true);
    m_host->dates.enqueue(SystemTime{2027, 3, 0, 9});
    d.Command7()->click();
    d.Command4_Click();

    for (int i = 1; i <= 60; ++i)
        forms.board().setCellFormat(i, {.zeroMode = 1, .shift = 2, .fillZero = 1});
    forms.form1().move(150, 90);
    frmCtl &ctl = forms.ctl();
    ctl.HScroll1(0)->setValue(ctl.HScroll1(0)->minimum() + 2);
    ctl.HScroll1(1)->setValue(ctl.HScroll1(1)->maximum() - 1);
    ctl.Check2()->setChecked(true);
    ctl.move(40, 30);
    SaveIni(forms, m_path);
    QVERIFY(m_host->messages.isEmpty());
    const QString reference = QDir(qEnvironmentVariable("FB207_TEST_DATA")).filePath(QStringLiteral("data/choices.in4"));
    // With this variable set the present output becomes the reference and the comparison below
    // holds by itself, so only a run without it tests the bytes.
    if (qEnvironmentVariableIsSet("FB207_WRITE_REFERENCE"))
        writeAll(reference, readAll(m_path));
    QCOMPARE(readAll(m_path), readAll(reference));
}

// The new file is complete beside the old one, but putting it in place fails: the old file
// is left whole and the user is told, as for any failed save.
void TestSettingsFile::failedCommitKeepsOldFile()
{
    const QByteArray old(700, 'o');
    writeAll(m_path, old);
    Forms forms;
    forms.settings().setText(Setting::FareDataDir, QStringLiteral("/新しい設定"));
    const QDir folder(m_host->programFolder());
    int commits = 0;
    // Called when the temporary file is finished but not yet moved to its place. It checks that
    // the temporary already holds the new settings and then removes it, so the move fails with the
    // reason quoted in the message below.
    setFileSetBeforeCommit([&](const QString &path) {
        ++commits;
        QCOMPARE(path, m_path);
        // Hidden files are listed as well, or a temporary name that begins with a dot would be
        // missed.
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
            if (!isFileSetTemporary(name))
                continue;
            QCOMPARE(SettingsFile::read(readAll(folder.filePath(name))).text(Setting::FareDataDir),
                     QStringLiteral("/新しい設定"));
            QVERIFY(QFile::remove(folder.filePath(name)));
        }
    });
    SaveIni(forms, m_path);
    // The hook holds references to locals of this test, so it has to be taken out before they go.
    setFileSetBeforeCommit({});

    // Shows that the save got as far as the commit and did not fail earlier for another reason.
    QCOMPARE(commits, 1);
    QCOMPARE(readAll(m_path), old);
    QCOMPARE(m_host->messages.size(), 1);
    QCOMPARE(m_host->messages.first().text,
             QStringLiteral("エラー Code:75\r\n内容:%1: 書けません（No such file or directory）。").arg(m_path));
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("FB-207.in4")),
             QStringList{QStringLiteral("FB-207.in4")});
}

// Loading shows the console's backlight again once the panel settings are in, and SetProp
// shows it once more at the end: a user panel that is no picture is reported twice.
void TestSettingsFile::loadingShowsThePanelTwice()
{
    const QString panel = QDir(m_host->programFolder()).filePath(QStringLiteral("off.bmp"));
    // The file is there and can be read, so it is the content that gets reported.
    writeAll(panel, "not a picture");
    SettingsRecord record = startupOptionRecord(QDate(2026, 12, 18));
    // The flags are stored as 0 and -1. Each pair turns one choice off and the other on, so the
    // panel for the OFF state comes from the user's file.
    record.OptionPanel.PanelAuto = 0;
    record.OptionPanel.PanelEach = -1;
    record.OptionPanel.PanelOffBuiltin = 0;
    record.OptionPanel.PanelOffUser = -1;
    record.OptionPanel.PanelFileOff = panel;
    {
        // A console section as the console writes it.
        Forms donor;
        donor.ctl().GetCtrlDataInfo();
        record.CtlInfo = donor.record().CtlInfo;
    }
    writeAll(m_path, SettingsFile::write(record));

    Forms forms;
    InitPanel(forms);
    // Nothing has been reported so far, so both messages counted below come from LoadIni().
    QVERIFY(m_host->messages.isEmpty());
    LoadIni(forms, m_path);
    QCOMPARE(m_host->messages.size(), 2);
    for (const ScriptedHost::Message &message : std::as_const(m_host->messages))
        QVERIFY2(message.text.contains(QStringLiteral("エラーコード：481")), qPrintable(message.text));
}

// Runs the private slots in the order of their declaration; init, cleanup and those ending in
// _data serve the others and are not tests themselves.
QTEST_MAIN(TestSettingsFile)
#include "test_settings_file.moc"
