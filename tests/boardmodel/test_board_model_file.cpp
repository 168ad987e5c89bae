// Board model files: the built-in models as the program reads them, a file of the format's
// first version, the refusals of broken files with the key, place and limit they break, and
// the user's model folder.
#include "boardmodel/BoardModelFile.h"
#include "boardmodel/BoardModels.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Reads a built-in model's text, byte for byte, from the resources compiled into the test program.
// A missing resource ends the whole run through qFatal, so callers need not check for an empty
// result. The refusal rows that break the syntax or repeat a key edit this raw text, because a
// parsed object could hold neither.
QByteArray builtInText(const QString &id)
{
    QFile file(QStringLiteral(":/boardmodels/%1.json").arg(id));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no built-in model %s", qPrintable(id));
    return file.readAll();
}

// A fresh parsed copy on each call, so a test can change it without touching what another test
// reads.
QJsonObject builtInObject(const QString &id)
{
    return QJsonDocument::fromJson(builtInText(id)).object();
}

// `in` with the value at `path` ("grid/digitTop/5") replaced, or removed when `value` is
// undefined.
QJsonValue replaced(const QJsonValue &in, QStringList path, const QJsonValue &value)
{
    // `path` is taken by value, so each level strips its own first part and passes on the rest.
    // "grid/digitTop/5" goes through the object member "grid", then its member "digitTop", then
    // element 5 of that array. The path must have at least one part.
    const QString key = path.takeFirst();
    // The type of the value met decides how the key is read: as an index from 0 in an array,
    // otherwise as a member name. Only object members can be removed; the array branch has no such
    // case.
    if (in.isArray()) {
        QJsonArray a = in.toArray();
        a[key.toInt()] = path.isEmpty() ? value : replaced(a[key.toInt()], path, value);
        return a;
    }
    // A value that is no object turns into an empty one here, so a path through a missing member
    // creates the objects on the way.
    QJsonObject o = in.toObject();
    if (!path.isEmpty())
        o[key] = replaced(o[key], path, value);
    else if (value.isUndefined())
        o.remove(key);
    else
        o[key] = value;
    // JSON values are copied, not shared, so every level returns its changed copy and the level
    // above stores it. The caller's model stays as it was.
    return o;
}

// The result is Qt's indented text, which writes a member as `"rows": 6` with one space after the
// colon. Tests that go on to replace such a piece of text in the result depend on that spacing.
QByteArray edited(const QJsonObject &model, const QString &path, const QJsonValue &value)
{
    return QJsonDocument(replaced(model, path.split(u'/'), value).toObject()).toJson();
}

// The same edit, starting from a built-in model given by its id.
QByteArray edited(const QString &id, const QString &path, const QJsonValue &value)
{
    return edited(builtInObject(id), path, value);
}

// The large model as version 1 of the format wrote it, its fare digits' keys spelt "degit…".
QByteArray version1Text()
{
    QFile file(qEnvironmentVariable("FB207_TEST_DATA") + QStringLiteral("/fixtures/large-version1.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no version 1 model file");
    return file.readAll();
}

// QVERIFY returns only from this helper when it fails: the failure is recorded, but the calling
// test runs on. The file is closed, and its bytes flushed, when `file` goes out of scope.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Qt Test runs the private slots in the order declared here, and calls the slot of the same name
// ending in _data first to fill the table of rows. The class is defined in a .cpp file, so the moc
// output has to be included at its end.
class TestBoardModelFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void builtInModels_data();
    void builtInModels();
    void lcdModels_data();
    void lcdModels();
    void standardCellsSitOnTheBoard();
    void pagedModelHasTheStandardFace();
    void pitchFormEqualsTheArrayForm();
    void version1FileReadsAsWritten();
    void refusalNamesKeyPlaceAndLimit_data();
    void refusalNamesKeyPlaceAndLimit();
    void userFolderReadsGoodFilesAndRefusesTheRest();
};

// One row for each LED model, `index` being its place in BoardModels::builtIn(). The paged model
// shows 150 cells and not 3 × 60 = 180, since its last page stops at ticket 150. With 77 tickets
// it needs two pages of 60, while the one-page boards answer 1 for any count here, even the
// standard one with its 60 cells.
void TestBoardModelFile::builtInModels_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("pagesFor40");
    QTest::addColumn<int>("pagesFor77");
    QTest::newRow("standard") << 0 << "standard" << "標準（6 × 10 の 60 コマ）" << 6 << 60 << 1 << QSize(691, 317)
                              << 1 << 1;
    QTest::newRow("paged") << 1 << "paged" << "ページ切替（60 コマ × 3 ページ）" << 6 << 150 << 3
                           << QSize(691, 317) << 1 << 2;
    QTest::newRow("large") << 2 << "large" << "大型（9 × 10 の 90 コマ）" << 9 << 90 << 1 << QSize(691, 429) << 1 << 1;
}

// The menu's models, in their order, with the cells and pages their boards show.
void TestBoardModelFile::builtInModels()
{
    QFETCH(int, index);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(int, rows);
    QFETCH(int, cells);
    QFETCH(int, pages);
    QFETCH(QSize, picture);
    QFETCH(int, pagesFor40);
    QFETCH(int, pagesFor77);
    const BoardModel &model = BoardModels::builtIn().at(size_t(index));
    QCOMPARE(model.id, id);
    QCOMPARE(model.name, name);
    QCOMPARE(model.rows, rows);
    QCOMPARE(model.columns, 10);
    QCOMPARE(model.cells(), cells);
    QCOMPARE(model.pages, pages);
    QCOMPARE(model.picture, picture);
    QCOMPARE(model.pagesFor(40), pagesFor40);
    QCOMPARE(model.pagesFor(77), pagesFor77);
    QCOMPARE(*BoardModels::find(id, QString()), model);
    // The installed copy a user starts from is the model the program holds.
    const QString copy = qEnvironmentVariable("FB207_TEST_DATA") + QStringLiteral("/../../data/models/%1.json").arg(id);
    QString reason;
    QCOMPARE(loadBoardModel(copy, &reason), model);
    QCOMPARE(reason, QString());
}

// `index` counts within builtInLcd(), a list apart from the LED models, so it starts at 0 again.
void TestBoardModelFile::lcdModels_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("black");
    QTest::newRow("lcd-white") << 0 << "lcd-white" << "LCD（白地）" << false;
    QTest::newRow("lcd-black") << 1 << "lcd-black" << "LCD（黒地）" << true;
}

// The LCD models: their kind, style, message and turns, as the installed copies hold them.
void TestBoardModelFile::lcdModels()
{
    QFETCH(int, index);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(bool, black);
    const BoardModel &model = BoardModels::builtInLcd().at(size_t(index));
    QCOMPARE(model.id, id);
    QCOMPARE(model.name, name);
    QVERIFY(model.isLcd());
    QCOMPARE(model.lcd.black, black);
    QCOMPARE(model.lcd.message, QStringLiteral("整理券をお取りください"));
    QCOMPARE(model.lcd.pageSeconds, 5);
    QCOMPARE(model.lcd.languageSeconds, 3);
    const QString copy = qEnvironmentVariable("FB207_TEST_DATA") + QStringLiteral("/../../data/models/%1.json").arg(id);
    QString reason;
    QCOMPARE(loadBoardModel(copy, &reason), model);
    QCOMPARE(reason, QString());
    // Without its optional keys an LCD model turns on the display's own times.
    const auto bare = readBoardModel(edited(id, QStringLiteral("lcd"), QJsonObject{{QStringLiteral("style"), QStringLiteral("black")}}));
    QVERIFY(bare);
    QCOMPARE(bare->lcd.message, QString());
    QCOMPARE(bare->lcd.pageSeconds, 5);
    QVERIFY(bare->lcd.black);
    // The LED models are of the LED kind, with or without the key.
    QCOMPARE(readBoardModel(edited(QStringLiteral("standard"), QStringLiteral("kind"), QStringLiteral("led"))),
             BoardModels::standard());
    QVERIFY(!BoardModels::standard().isLcd());
}

// Places in the model are in units of which 15 make a pixel, and the pixel rectangles drop the
// fraction. Cell 1's digits lie at 1530, 660 in the file, which gives 102, 44. Cells count from 1,
// row by row, so cell 60 is the tenth of row 6: 9315 / 15 = 621 and 3435 / 15 = 229. infoDegit and
// clock are compared in the file's own units, not in pixels.
void TestBoardModelFile::standardCellsSitOnTheBoard()
{
    const BoardModel &model = BoardModels::standard();
    QCOMPARE(model.id, BoardModels::kStandardId);
    QCOMPARE(model.boardPixels(), QSize(690, 317));
    QCOMPARE(model.degitRect(1), QRect(102, 44, 52, 20));
    QCOMPARE(model.labelRect(1), QRect(102, 30, 52, 16));
    QCOMPARE(model.degitRect(60), QRect(621, 229, 52, 20));
    QCOMPARE(model.labelRect(60), QRect(621, 216, 52, 16));
    QCOMPARE(model.stripRect(), QRect(29, 62, 35, 192));
    QCOMPARE(model.infoDegit, QRect(2100, 30, 780, 300));
    QCOMPARE(model.clock[1], QRect(5850, 30, 390, 300));
    QCOMPARE(model.digits, 4);
    QCOMPARE(model.panel.side, QStringLiteral("整理券／運賃"));
    QVERIFY(model.panel.rule);
    QVERIFY(!model.paged());
}

// Pages count from 0, so lastCellOf(2) is the end of the third page. Cell 61 opens the second page
// and must lie where cell 1 does.
void TestBoardModelFile::pagedModelHasTheStandardFace()
{
    BoardModel paged = BoardModels::builtIn().at(1);
    QCOMPARE(paged.pageSeconds, 4);
    QCOMPARE(paged.pageRange, QRect(8400, 60, 1695, 330));
    QCOMPARE(paged.pageCaption, QStringLiteral("整理券番号"));
    QCOMPARE(paged.lastCellOf(2), 150);
    QCOMPARE(paged.degitRect(61), BoardModels::standard().degitRect(1));
    const BoardModel &standard = BoardModels::standard();
    // The id, name and paging fields are levelled with the standard model's before the whole
    // models are compared. Any other difference, in the grid, panel or clock, then fails the test.
    // A new field that is meant to differ between the two has to be levelled here as well.
    paged.id = standard.id;
    paged.name = standard.name;
    paged.pages = standard.pages;
    paged.pageSeconds = standard.pageSeconds;
    paged.pageRange = standard.pageRange;
    paged.pageCaption = standard.pageCaption;
    QCOMPARE(paged, standard);
}

// Writes out each place that a first value and a pitch stand for and expects the same model. The
// columns step by 865, so the tenth is 1530 + 9 × 865 = 9315; the rows step by 555, so the ninth
// label is at 450 + 8 × 555 = 4890. In pixels, at 15 units each, label 90 is therefore at 621,
// 326.
void TestBoardModelFile::pitchFormEqualsTheArrayForm()
{
    QJsonObject large = builtInObject(QStringLiteral("large"));
    QJsonObject grid = large[u"grid"].toObject();
    const QJsonArray left{1530, 2395, 3260, 4125, 4990, 5855, 6720, 7585, 8450, 9315};
    grid[u"digitLeft"] = left;
    grid[u"labelLeft"] = left;
    grid[u"labelTop"] = QJsonArray{450, 1005, 1560, 2115, 2670, 3225, 3780, 4335, 4890};
    grid[u"digitTop"] = QJsonArray{660, 1215, 1770, 2325, 2880, 3435, 3990, 4545, 5100};
    // toObject() gave a copy of the grid, so the edited one has to be stored back or the text
    // would still hold the old form.
    large[u"grid"] = grid;
    QString reason;
    const auto arrays = readBoardModel(QJsonDocument(large).toJson(), &reason);
    QVERIFY2(arrays, qPrintable(reason));
    QCOMPARE(*arrays, BoardModels::builtIn().at(2));
    QCOMPARE(arrays->labelRect(90), QRect(621, 326, 52, 16));
}

// A model file of version 1, as the installed large.json was written then: the same model
// as the built-in large one, which version 2 writes with "digit…" keys.
void TestBoardModelFile::version1FileReadsAsWritten()
{
    // The checks on the text come first because the model comparison alone would also pass for a
    // fixture saved again in version 2, and the older spelling would then go untested.
    const QByteArray text = version1Text();
    QVERIFY(text.contains("\"version\": 1,") && text.contains("\"degitLeft\"") && text.contains("{\"degit\":"));
    QVERIFY(builtInText(QStringLiteral("large")).contains("\"digitLeft\""));
    QString reason;
    const auto model = readBoardModel(text, &reason);
    QVERIFY2(model, qPrintable(reason));
    QCOMPARE(*model, BoardModels::builtIn().at(2));
    QCOMPARE(model->degitRect(90), QRect(621, 340, 52, 20));
    QCOMPARE(model->infoDegit, QRect(2100, 30, 780, 300));
}

// Each row breaks a working model in one place and gives the exact message expected. Places in
// messages are written as the reader walks them: members joined by dots and array elements counted
// from 0, as in "grid.labelTop[3]". Many values sit just past a limit, such as 16 rows where 15
// are allowed, so that moving the limit by one fails the row.
void TestBoardModelFile::refusalNamesKeyPlaceAndLimit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // Shortens the rows that break the standard model. The path is a plain literal, so it must
    // stay within Latin-1.
    auto standard = [](const char *path, const QJsonValue &value) {
        return edited(QStringLiteral("standard"), QLatin1StringView(path), value);
    };
    const QByteArray text = builtInText(QStringLiteral("standard"));
    QTest::newRow("unknown key") << standard("grid/gap", 10) << "grid: 知らないキー「gap」があります";
    QTest::newRow("missing key") << standard("strip", QJsonValue::Undefined) << "strip: キー「strip」がありません";
    QTest::newRow("missing grid key") << standard("grid/digits", QJsonValue::Undefined)
                                      << "grid.digits: キー「digits」がありません";
    QTest::newRow("other format") << standard("format", QStringLiteral("fb207-ticket"))
                                  << "format: 「fb207-board-model」ではありません";
    QTest::newRow("later version") << standard("version", 3) << "version: 3 は 2〜2 の外です";
    // Each version has its own spelling of the fare digits' keys, and its refusals name them so.
    const QJsonObject first = QJsonDocument::fromJson(version1Text()).object();
    // The edit adds the older key beside the present "digitTop" and does not replace it, so the
    // refusal is for the unknown key and not for a missing one. The next row does the same the
    // other way round.
    QTest::newRow("version 2 spelt as 1") << standard("grid/degitTop", QJsonArray{660, 1230, 1800, 2340, 2895, 3435})
                                          << "grid: 知らないキー「degitTop」があります";
    QTest::newRow("version 1 spelt as 2") << edited(first, QStringLiteral("info/digit"), QJsonArray{2100, 30, 780, 300})
                                          << "info: 知らないキー「digit」があります";
    QTest::newRow("version 1 without its key") << edited(first, QStringLiteral("grid/degitHeight"), QJsonValue::Undefined)
                                               << "grid.degitHeight: キー「degitHeight」がありません";
    QTest::newRow("version 1, its place named") << edited(first, QStringLiteral("grid/degitLeft/first"), -1)
                                                << "grid.degitLeft.first: -1 は 0〜30000 の外です";
    QTest::newRow("rows as text") << standard("grid/rows", QStringLiteral("6")) << "grid.rows: 数ではありません";
    QTest::newRow("rule as text") << standard("panel/rule", QStringLiteral("yes"))
                                  << "panel.rule: true か false ではありません";
    // The list has nine places for ten columns. The message names the count that sets the length,
    // so the user can see which of the two to change.
    QTest::newRow("too few columns")
        << standard("grid/digitLeft", QJsonArray{1530, 2400, 3255, 4125, 4995, 5850, 6720, 7590, 8445})
        << "grid.digitLeft: 9 個あります。columns が 10 なので 10 個要ります";
    QTest::newRow("pitch without its first") << standard("grid/labelTop", QJsonObject{{QStringLiteral("pitch"), 555}})
                                             << "grid.labelTop.first: キー「first」がありません";
    QTest::newRow("fractional place") << standard("grid/labelTop/3", 2130.5)
                                      << "grid.labelTop[3]: 2130.5 は整数ではありません";
    // The lists of row places still have six entries here, yet the range of `rows` is what gets
    // reported: the range is checked before the lists' lengths. The next row relies on the same
    // order for the number of cells.
    QTest::newRow("too many rows") << standard("grid/rows", 16) << "grid.rows: 16 は 1〜15 の外です";
    // Two edits are needed, as neither 6 × 15 = 90 nor 11 × 10 = 110 passes the limit of 150
    // cells. The second is made on the text that edited() returns.
    QTest::newRow("too many cells") << standard("grid/columns", 15).replace("\"rows\": 6", "\"rows\": 11")
                                    << "grid: 11 × 15 = 165 コマは多すぎます（150 コマまで）";
    QTest::newRow("digits") << standard("grid/digits", 7) << "grid.digits: 7 は 1〜6 の外です";
    QTest::newRow("small board") << standard("board/0", 1000) << "board[0]: 1000 は 1500〜30000 の外です";
    QTest::newRow("huge picture") << standard("picture/1", 2001) << "picture[1]: 2001 は 1〜2000 の外です";
    // Element 5 is the sixth row, whose first cell is 5 × 10 + 1 = 51. Its top is 4600 / 15 = 306
    // in whole pixels, and 306 + 20 = 326 passes the board's height of 317.
    QTest::newRow("cell below the board")
        << standard("grid/digitTop/5", 4600)
        << "grid: 51 番のコマの運賃（102, 306 から 52 × 20 ピクセル）が盤（690 × 317 ピクセル）からはみ出します";
    // 2000 / 15 is 133 in whole pixels, and 133 + 192 = 325 lies below the board's 317.
    QTest::newRow("strip below the board")
        << standard("strip/1", 2000)
        << "strip: 帯の窓（29, 133 から 35 × 192 ピクセル）が盤（690 × 317 ピクセル）からはみ出します";
    QTest::newRow("short rectangle") << standard("clock/0", QJsonArray{5445, 30, 390})
                                     << "clock[0]: [x, y, 幅, 高さ] の 4 個の整数です";
    QTest::newRow("board as one number") << standard("board", QJsonArray{10350})
                                         << "board: [幅, 高さ] の 2 個の整数です";
    // Only the right edge is over: 10000 / 15 gives 666, and 666 + 26 = 692 is two pixels past the
    // width of 690.
    QTest::newRow("clock off the board")
        << standard("clock/1", QJsonArray{10000, 30, 390, 300})
        << "clock[1]: 四角（666, 2 から 26 × 20 ピクセル）が盤（690 × 317 ピクセル）からはみ出します";
    // Three pages of 60 already reach ticket 150, the third holding 121 to 150, so a fourth would
    // stay blank.
    QTest::newRow("page that never shows a ticket")
        << edited(QStringLiteral("paged"), QStringLiteral("paging/pages"), 4)
        << "paging.pages: 4 は 1〜3 の外です（1 ページ 60 コマなら整理券 150 枚が 3 ページに収まり、4 ページ目に出る整理券はありません）";
    // The least width is 15 units, which is one pixel.
    QTest::newRow("empty page range") << edited(QStringLiteral("paged"), QStringLiteral("paging/range/2"), 0)
                                      << "paging.range[2]: 0 は 15〜30000 の外です";
    QTest::newRow("long note") << standard("panel/note", QString(81, u'円'))
                               << "panel.note: 81 文字は長すぎます（80 文字まで）";
    QTest::newRow("capital in the id") << standard("id", QStringLiteral("Standard"))
                                       << "id: 「Standard」は英小文字か数字で始まり、英小文字・数字・「_」・「-」だけでできた名前ではありません";
    QTest::newRow("empty name") << standard("name", QString()) << "name: 空です";
    // From here several rows edit the file's own text, since a QJsonObject always writes valid
    // JSON and holds a key once. The line and character in this message follow the layout of the
    // built-in file, so adding a line above "version" changes them.
    QTest::newRow("JSON syntax") << QByteArray(text).replace("\"version\": 2,", "\"version\": 2")
                                 << "4 行 4 文字目: JSON として読めません（unterminated object）";
    QTest::newRow("a key twice") << QByteArray(text).replace("\"version\": 2,", "\"version\": 2, \"version\": 1,")
                                 << "version: 同じキーが二度あります";
    QTest::newRow("a key twice inside") << QByteArray(text).replace("\"digits\": 4", "\"digits\": 4, \"rows\": 5")
                                        << "grid.rows: 同じキーが二度あります";
    QTest::newRow("a key twice, once escaped")
        << QByteArray(text).replace("\"label\": [", "\"l\\u0061bel\": [1, 2, 3, 4], \"label\": [")
        << "info.label: 同じキーが二度あります";
    // The added object is no valid clock rectangle either. The repeated key is reported first,
    // which shows that the search for repeats goes through the whole text before the model's shape
    // is checked.
    QTest::newRow("a key twice in an array's object")
        << QByteArray(text).replace("\"clock\": [[5445, 30, 390, 300]", "\"clock\": [[5445, 30, 390, 300], {\"a\": 1, \"a\": 1}")
        << "clock[1].a: 同じキーが二度あります";
    auto lcd = [](const char *path, const QJsonValue &value) {
        return edited(QStringLiteral("lcd-white"), QLatin1StringView(path), value);
    };
    QTest::newRow("unknown kind") << standard("kind", QStringLiteral("oled")) << "kind: 「oled」は led, lcd のどれでもありません";
    QTest::newRow("lcd style") << lcd("lcd/style", QStringLiteral("grey"))
                               << "lcd.style: 「grey」は white, black のどれでもありません";
    QTest::newRow("lcd without style") << lcd("lcd/style", QJsonValue::Undefined) << "lcd.style: キー「style」がありません";
    QTest::newRow("lcd without its keys") << lcd("lcd", QJsonValue::Undefined) << "lcd: キー「lcd」がありません";
    QTest::newRow("lcd page seconds") << lcd("lcd/pageSeconds", 0) << "lcd.pageSeconds: 0 は 1〜60 の外です";
    QTest::newRow("lcd language seconds as text") << lcd("lcd/languageSeconds", QStringLiteral("3"))
                                                  << "lcd.languageSeconds: 数ではありません";
    QTest::newRow("lcd long message") << lcd("lcd/message", QString(41, u'券'))
                                      << "lcd.message: 41 文字は長すぎます（40 文字まで）";
    QTest::newRow("lcd unknown key") << lcd("lcd/colour", QStringLiteral("red")) << "lcd: 知らないキー「colour」があります";
    // An empty object is enough: the key's presence is refused, whatever it holds. The same goes
    // for "lcd" on an LED model in the next row.
    QTest::newRow("LED places on an lcd model") << lcd("grid", QJsonObject{})
                                                << "grid: LCD の型（\"kind\": \"lcd\"）にはないキーです";
    QTest::newRow("lcd keys on an LED model") << standard("lcd", QJsonObject{})
                                              << "lcd: LED の型にはないキーです（LCD の型は \"kind\": \"lcd\"）";
    // Spaces after the closing brace are legal JSON, so nothing but the size limit can refuse this
    // text.
    QTest::newRow("oversized") << text + QByteArray(64 * 1024, ' ') << "ファイルが大きすぎます（65536 バイトまで）";
    // The bytes FF and FE occur in no valid UTF-8 text. They take the place of a word inside a
    // string, so the JSON around them stays well formed.
    QTest::newRow("broken UTF-8") << QByteArray(text).replace("まで", "\xff\xfe")
                                  << "UTF-8 として読めないバイトがあります";
}

// Compares the whole message, so a change of wording in the reader has to be made in the table
// too.
void TestBoardModelFile::refusalNamesKeyPlaceAndLimit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QString why;
    QCOMPARE(readBoardModel(bytes, &why), std::nullopt);
    QCOMPARE(why, reason);
}

// A user's folder: a model of their own (large.json copied, renamed and given eight rows),
// a broken file, one that takes a built-in's id and one that repeats the first's.
void TestBoardModelFile::userFolderReadsGoodFilesAndRefusesTheRest()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The second edit works on the text that edited() returned. Eight rows need no further change,
    // because the large model's row places follow from a first value and a pitch.
    QByteArray mine = edited(QStringLiteral("large"), QStringLiteral("id"), QStringLiteral("mine"));
    mine.replace("\"rows\": 9", "\"rows\": 8");
    write(dir.filePath(QStringLiteral("a-mine.json")), mine);
    write(dir.filePath(QStringLiteral("b-broken.json")), edited(QStringLiteral("standard"), QStringLiteral("grid/rows"), 16));
    write(dir.filePath(QStringLiteral("c-clash.json")), builtInText(QStringLiteral("standard")));
    // Same bytes as a-mine.json under a later name: the file read first keeps the id, and the
    // refusal names that file.
    write(dir.filePath(QStringLiteral("d-again.json")), mine);
    // Does not end in .json, so it must be missing from the list altogether, without even a
    // refusal.
    write(dir.filePath(QStringLiteral("notes.txt")), "not a model");
    // Names of models that are no files: a folder, a FIFO, a link to itself.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("e-folder.json")));
    // Opening a FIFO to read waits until something writes to it. The reader must therefore tell by
    // the file's kind and never open it, or this test would hang. The mkfifo command has to be
    // present on the machine.
    QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {dir.filePath(QStringLiteral("f-fifo.json"))}), 0);
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("g-loop.json")), dir.filePath(QStringLiteral("g-loop.json"))));

    const std::vector<BoardModels::UserModel> users = BoardModels::userModels(dir.path());
    QStringList files, reasons;
    for (const auto &user : users) {
        files << QFileInfo(user.file).fileName();
        reasons << user.reason;
    }
    // The letters that start the names fix the order, in which each file's place in `files`
    // matches its place in `reasons`.
    QCOMPARE(files, (QStringList{"a-mine.json", "b-broken.json", "c-clash.json", "d-again.json", "e-folder.json",
                                 "f-fifo.json", "g-loop.json"}));
    QCOMPARE(reasons, (QStringList{QString(), "grid.rows: 16 は 1〜15 の外です", "id: 「standard」は組み込みの型の名前です",
                                   "id: 「mine」は先に読んだ a-mine.json の型の名前です", "フォルダーです",
                                   "通常のファイルではありません（FIFO や装置など）",
                                   "リンク先がありません（壊れたリンクか、輪になったリンクです）"}));
    QVERIFY(users[0].model);
    QCOMPARE(users[0].model->cells(), 80);
    // Cell 80 is the tenth of row 8: its label is at 450 + 7 × 555 = 4335 units, which is 289
    // pixels.
    QCOMPARE(users[0].model->labelRect(80), QRect(621, 289, 52, 16));
    QVERIFY(!users[1].model && !users[2].model && !users[3].model);

    QString reason;
    QCOMPARE(BoardModels::find(QStringLiteral("mine"), dir.path(), &reason), users[0].model);
    // The folder holds a file with this id too, c-clash.json, but the built-in model is what comes
    // back.
    QCOMPARE(BoardModels::find(QStringLiteral("standard"), dir.path(), &reason), BoardModels::standard());
    // The id inside b-broken.json is "standard", so this lookup goes by the file's name without
    // its ending. A user who asks for a refused file then learns why it was refused instead of
    // hearing that no such model exists.
    QCOMPARE(BoardModels::find(QStringLiteral("b-broken"), dir.path(), &reason), std::nullopt);
    QCOMPARE(reason, QStringLiteral("b-broken.json: grid.rows: 16 は 1〜15 の外です"));
    QCOMPARE(BoardModels::find(QStringLiteral("nothing"), dir.path(), &reason), std::nullopt);
    QCOMPARE(reason, QStringLiteral("「nothing」という盤の型はありません"));
}

// Runs without a GUI application: the QRect and QSize values used here belong to Qt Core, so no
// display is needed.
QTEST_GUILESS_MAIN(TestBoardModelFile)
#include "test_board_model_file.moc"
