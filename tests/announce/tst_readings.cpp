// The readings the speech uses, in order of trust (the route's own, the reading
// dictionary, MeCab), the dictionary's file, and the English sentences with their
// romanised names.
#include "announce/ReadingDictionary.h"
#include "announce/SpeechEnglish.h"
#include "announce/SpeechReading.h"
#include "fare/RouteData.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kNext = QStringLiteral("次は、%1です。");

// The kana of "次は、<reading>です。" as the speech reads it.
QString spokenLine(const QString &reading)
{
    // The topic particle は is spoken ワ, so the frame is written out in kana by hand and only the
    // name goes through spokenKana, which also writes long vowels: しゅくづちょう becomes シュクヅチョー.
    return QStringLiteral("ツギワ、") + spokenKana(reading) + QStringLiteral("デス。");
}

// An empty reading means the route gives none, which leaves the name to the dictionary or the
// analyser.
RouteWords::Stop stop(const QString &name, const QString &reading = {}, const QString &english = {})
{
    return {name, reading, english};
}

// A loop shaped like the feeds' routes: it starts and ends at one station (with its English
// name), passes a stop and the stop before its station (母恋, 母恋駅前: one name inside the
// other), and has a stop the route gives no reading for.
RouteWords loopRoute()
{
    RouteWords route;
    // The first and last stops are equal on purpose: a line without a headsign falls back to the
    // last stop, Muroran Station. 祝津町 has no reading here, so only the dictionary can supply it.
    route.stops = {stop(QStringLiteral("室蘭駅"), QStringLiteral("むろらんえき"), QStringLiteral("Muroran Station")),
                   stop(QStringLiteral("母恋"), QStringLiteral("ぼこい")),
                   stop(QStringLiteral("母恋駅前"), QStringLiteral("ぼこいえきまえ")),
                   stop(QStringLiteral("祝津町")),
                   stop(QStringLiteral("室蘭駅"), QStringLiteral("むろらんえき"), QStringLiteral("Muroran Station"))};
    route.loop = true;
    return route;
}

} // namespace

// Qt Test runs initTestCase first, then each test once per row of its _data slot. The tests share
// the loaded analyser and one temporary folder, and otherwise build their own routes and tables.
class TestReadings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void namesReadRight_data();
    void namesReadRight();
    void trustAndLength_data();
    void trustAndLength();
    void routeDescriptionGivesReadings();
    void dictionaryFile_data();
    void dictionaryFile();
    void dictionaryFileThatIsNotPlain_data();
    void dictionaryFileThatIsNotPlain();
    void dictionarySavedAndReadBack();
    void hepburn_data();
    void hepburn();
    void englishLine_data();
    void englishLine();

private:
    SpeechReading m_reading;
    // Removed with its contents when the object goes. Each test writes under its own file name,
    // and none.txt must never be created, since one check relies on it being missing.
    QTemporaryDir m_dir;
};

void TestReadings::initTestCase()
{
    // A failure here makes Qt Test skip all the test functions, so none of them runs with an
    // analyser that did not load.
    QVERIFY(m_reading.load());
}

// Stop names MeCab's IPA dictionary reads wrong, read right by the route's reading and by
// the dictionary's.
void TestReadings::namesReadRight_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reading");
    QTest::newRow("母恋") << "母恋" << "ぼこい";
    QTest::newRow("祝津町") << "祝津町" << "しゅくづちょう";
    QTest::newRow("幌萌町") << "幌萌町" << "ほろもえちょう";
    QTest::newRow("崎守町") << "崎守町" << "さきもりちょう";
    QTest::newRow("香川町") << "香川町" << "かがわちょう";
    QTest::newRow("蘭北") << "蘭北" << "らんぼく";
    // The analyser's りつりん is right for some stops of this name, not for the one heard.
    QTest::newRow("栗林公園前") << "栗林公園前" << "くりばやしこうえんまえ";
}

void TestReadings::namesReadRight()
{
    QFETCH(QString, name);
    QFETCH(QString, reading);
    const QString line = kNext.arg(name);
    const QString right = spokenLine(reading);
    // The analyser alone gets it wrong: that is why these names are here.
    QVERIFY2(m_reading.kana(line) != right, qPrintable(m_reading.kana(line)));

    RouteWords route;
    // The first stop has no reading, so the table must cope with a stop that adds nothing. The
    // dictionary table is left empty in the next check, so a right answer can come only from the
    // route.
    route.stops = {stop(QStringLiteral("室蘭駅")), stop(name, reading)};
    QCOMPARE(m_reading.kana(line, ReadingTable(route.readings()), ReadingTable()), right);

    // The entry goes through parse as a line of the file would, so this also covers the path from
    // file text to table. The route table is empty this time.
    const ReadingDictionary::Contents dictionary =
        ReadingDictionary::parse((name + u',' + reading + u'\n').toUtf8());
    QCOMPARE(m_reading.kana(line, ReadingTable(), ReadingTable(dictionary.entries)), right);
    // Open JTalk reads the text itself, with the known readings in kana.
    QCOMPARE(SpeechReading::withReadings(line, ReadingTable(), ReadingTable(dictionary.entries)),
             QStringLiteral("次は、") + spokenKana(reading) + QStringLiteral("です。"));
}

void TestReadings::trustAndLength_data()
{
    QTest::addColumn<QString>("routeReadings");      // word=reading;…
    QTest::addColumn<QString>("dictionaryReadings"); // word=reading;…
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kana");
    // Both tables know the same word with different readings; the route's ボコイ must win.
    QTest::newRow("the route before the dictionary")
        << "母恋=ぼこい" << "母恋=ははこい" << "母恋" << "ボコイ";
    // Trust comes before length: the route's two-character 母恋 beats the dictionary's 母恋駅前, and the
    // remaining 駅前 is in neither table, so the analyser reads it as エキマエ.
    QTest::newRow("the route's word inside a longer word of the dictionary")
        << "母恋=ぼこい" << "母恋駅前=ははこいえきまえ" << "母恋駅前" << "ボコイエキマエ";
    // The shortest word is listed first, so taking entries in list order would give クリバヤシ at the
    // start. The longest match takes all of 栗林公園前, and 栗林 alone applies only after と.
    QTest::newRow("the longest word of the dictionary first")
        << "" << "栗林=くりばやし;栗林公園前=りつりんこうえんまえ;栗林公園=りつりんこうえん"
        << "栗林公園前と栗林" << "リツリンコーエンマエトクリバヤシ";
    // The entry is in half-width letters and the text in full-width ones, so matching has to
    // ignore the width.
    QTest::newRow("letters in either width") << "" << "JR=じぇいあーる" << "ＪＲ東浜" << "ジェイアールヒガシハマ";
    QTest::newRow("the particle は stays the analyser's") << "" << "蘭北=らんぼく"
                                                          << "次は蘭北" << "ツギワランボク";
}

void TestReadings::trustAndLength()
{
    QFETCH(QString, routeReadings);
    QFETCH(QString, dictionaryReadings);
    QFETCH(QString, text);
    QFETCH(QString, kana);
    // Splits "word=reading;word=reading" at the semicolons, then each pair at its first equals
    // sign. An empty string gives no entries, because empty parts are skipped.
    const auto entries = [](const QString &list) {
        std::vector<ReadingEntry> out;
        for (const QString &pair : list.split(u';', Qt::SkipEmptyParts))
            out.push_back({pair.section(u'=', 0, 0), pair.section(u'=', 1)});
        return out;
    };
    QCOMPARE(m_reading.kana(text, ReadingTable(entries(routeReadings)), ReadingTable(entries(dictionaryReadings))),
             kana);
}

// A route description's readings belong to the stops of the fare data in order; a stop
// without one is read by name.
void TestReadings::routeDescriptionGivesReadings()
{
    RouteData route;
    route.number = QStringLiteral("310");
    // The same name comes twice, so readings have to be matched by position and not by name alone.
    for (const char *name : {"母恋", "中央町", "母恋"}) {
        FareRow row;
        row.Chimei = QString::fromUtf8(name);
        route.stops.push_back(row);
    }
    // The empty reading= line holds the place of 中央町. Without it the second ぼこい would move up to
    // that stop and the last 母恋 would have none.
    route.description = parseRouteDescription(QStringLiteral("reading=ぼこい\nreading=\nreading=ぼこい\n"
                                                              "name.en=Bokoi\nname.en=Chuo-cho\nname.en=Bokoi\n"
                                                              "headsign=母恋\n")
                                                  .toUtf8());
    const RouteWords words = RouteWords::of(route);
    QCOMPARE(words.stops.size(), size_t(3));
    QCOMPARE(words.stops[1].english, QStringLiteral("Chuo-cho"));
    QCOMPARE(words.headsign, QStringLiteral("母恋"));
    // 中央町 has no reading, so the expected text takes the analyser's own result for the rest of the
    // line and does not depend on how it reads that name.
    QCOMPARE(m_reading.kana(QStringLiteral("母恋から中央町"), ReadingTable(words.readings()), ReadingTable()),
             QStringLiteral("ボコイ") + m_reading.kana(QStringLiteral("から中央町")));
}

void TestReadings::dictionaryFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("entries"); // word=reading;…
    QTest::addColumn<int>("skipped");
    // The line starting with # holds a comma but is still a comment, the last line has no line
    // end, and a katakana reading is kept as written. Comments and blank lines do not count as
    // skipped.
    QTest::newRow("comments, blanks, spaces, CR LF")
        << QByteArray("# 読み方辞書\r\n\r\n  母恋 , ぼこい \r\n#祝津町,しくつちょう\r\n蘭北,ランボク")
        << "母恋=ぼこい;蘭北=ランボク" << 0;
    // If the mark were kept it would become part of the first word, which would then match no
    // text.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF母恋,ぼこい\n") << "母恋=ぼこい" << 0;
    // The five skipped lines are, in order: no comma, no word, no reading, a reading that is not
    // kana, and a second comma. Only the sixth line is an entry.
    QTest::newRow("lines without an entry")
        << QByteArray("母恋\n,ぼこい\n母恋,\n母恋,母恋\n母恋,ぼ,こい\n蘭北,らんぼく\n")
        << "蘭北=らんぼく" << 5;
    // One bad character drops the whole line, whether it is in the word or the reading; the line
    // is not repaired. Three lines go and the fourth stays.
    QTest::newRow("control characters and broken UTF-8")
        << QByteArray("母\x01恋,ぼこい\n\xFF\xFE,ぼこい\n蘭北,らん\x1bぼく\n香川町,かがわちょう\n")
        << "香川町=かがわちょう" << 3;
    // The word is one character over the limit, and the line after it must still be read.
    QTest::newRow("too long") << (QByteArray(ReadingDictionary::kMaxWordLength + 1, 'a') + ",あ\n蘭北,らんぼく\n")
                              << "蘭北=らんぼく" << 1;
}

void TestReadings::dictionaryFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, entries);
    QFETCH(int, skipped);
    const ReadingDictionary::Contents read = ReadingDictionary::parse(bytes);
    QStringList got;
    for (const ReadingEntry &e : read.entries)
        got << e.word + u'=' + e.reading;
    // Joined in the order parse returned them, so a change of order fails as well as a change of
    // content.
    QCOMPARE(got.join(u';'), entries);
    QCOMPARE(read.skipped, skipped);
}

void TestReadings::dictionaryFileThatIsNotPlain_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("folder") << "folder";
    QTest::newRow("too large") << "large";
}

// Something in the dictionary's place that is not a small plain file is never read whole
// (a FIFO would block the start): no entries, and the reason.
void TestReadings::dictionaryFileThatIsNotPlain()
{
    QFETCH(QString, kind);
    const QString path = m_dir.filePath(kind + QStringLiteral(".readings.txt"));
    if (kind == u"fifo") {
        // Needs the mkfifo command on the path; execute returns a negative value if it cannot be
        // started, which fails the comparison.
        QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {path}), 0);
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A valid entry comes first and the padding alone fills the size limit, so the file is
        // over it by that first line. The entry must not be returned: an oversized file is refused
        // whole, not read up to the limit.
        file.write("母恋,ぼこい\n" + QByteArray(ReadingDictionary::kMaxFileBytes, '#'));
    }
    const ReadingDictionary::Contents read = ReadingDictionary::load(path);
    QVERIFY(read.entries.empty());
    QVERIFY(!read.error.isEmpty());
    // save must refuse to put a dictionary where a FIFO or a folder stands. Nothing is checked
    // about saving over the large file.
    if (kind != u"large")
        QVERIFY(!ReadingDictionary::save(path, {{QStringLiteral("母恋"), QStringLiteral("ぼこい")}}));

    // A missing file is an empty dictionary, without a word about it.
    const ReadingDictionary::Contents missing = ReadingDictionary::load(m_dir.filePath(QStringLiteral("none.txt")));
    // The empty error is what tells a missing file from a refused one, as both give no entries.
    QVERIFY(missing.entries.empty() && missing.error.isEmpty());
}

void TestReadings::dictionarySavedAndReadBack()
{
    const QString path = m_dir.filePath(QStringLiteral("saved.readings.txt"));
    // The third reading is in kanji, so save leaves that entry out and still succeeds. The
    // full-width ＪＲ must reach the file unchanged, although matching ignores width.
    const std::vector<ReadingEntry> entries{{QStringLiteral("母恋"), QStringLiteral("ぼこい")},
                                            {QStringLiteral("ＪＲ"), QStringLiteral("ジェイアール")},
                                            {QStringLiteral("蘭北"), QStringLiteral("漢字")}};
    QString error;
    QVERIFY2(ReadingDictionary::save(path, entries, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A comment says what the file is; the entry whose reading is not kana is left out.
    QVERIFY(bytes.startsWith("# "));
    QVERIFY(bytes.endsWith("母恋,ぼこい\nＪＲ,ジェイアール\n"));
    const ReadingDictionary::Contents read = ReadingDictionary::load(path);
    QCOMPARE(read.entries, (std::vector<ReadingEntry>{entries[0], entries[1]}));
    // The comment that save writes at the top must not be counted as a skipped line.
    QCOMPARE(read.skipped, 0);
}

void TestReadings::hepburn_data()
{
    QTest::addColumn<QString>("kana");
    QTest::addColumn<QString>("roman");
    QTest::newRow("plain") << "ぼこい" << "Bokoi";
    QTest::newRow("shi, tsu") << "わしべつ" << "Washibetsu";
    QTest::newRow("shu, zu, long cho") << "しゅくづちょう" << "Shukuzucho";
    QTest::newRow("ro, mo") << "ほろもえちょう" << "Horomoecho";
    QTest::newRow("n before a consonant") << "らんぼく" << "Ranboku";
    // The う that lengthens こ is dropped, and ん before え gets no apostrophe: こうえんまえ gives koenmae.
    QTest::newRow("tsu, ko-u") << "りつりんこうえんまえ" << "Ritsurinkoenmae";
    QTest::newRow("oo, uu, ou") << "おおさわ じゅうじがい ちゅうおう" << "Osawa Jujigai Chuo";
    QTest::newRow("katakana with the long mark") << "シヤクショマエ チューオー" << "Shiyakushomae Chuo";
    // A small tsu doubles the next consonant, but before ch it becomes t: まっちゃ is Matcha, not
    // Maccha.
    QTest::newRow("small tsu, also before ch") << "にっぽん まっちゃ" << "Nippon Matcha";
    QTest::newRow("foreign sounds") << "ふぇりーたーみなる てぃー うぃ じぇい" << "Feritaminaru Ti Wi Jei";
    QTest::newRow("ei stays, ii stays") << "せいてつ にいがた" << "Seitetsu Niigata";
    // Only the first letter of a word stays a capital, so JR becomes Jr, and the 、 turns into a
    // space that starts a new word.
    QTest::newRow("letters and digits stay, signs part words") << "JR3ばん、のりば" << "Jr3ban Noriba";
    QTest::newRow("nothing to say") << "、。" << "";
}

void TestReadings::hepburn()
{
    QFETCH(QString, kana);
    QFETCH(QString, roman);
    // The leading :: is needed because inside this class the plain name finds the test slot, which
    // takes no arguments.
    QCOMPARE(::hepburn(kana), roman);
}

void TestReadings::englishLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("opening");
    QTest::addColumn<QString>("headsign");
    QTest::addColumn<QString>("english");
    const QString loop = QStringLiteral("市内循環");
    // 終点、 stands between 次は、 and the name and has to be passed over before the stop can be
    // matched.
    QTest::newRow("a stop by its English name") << "次は、終点、室蘭駅です。" << false << loop
                                                << "The next stop is Muroran Station.";
    QTest::newRow("a stop by its romanised reading") << "次は、母恋です。" << false << loop
                                                     << "The next stop is Bokoi.";
    // Both ぼこい and ぼこいえきまえ are readings on the route and both fit here; the shorter one would
    // announce the wrong stop.
    QTest::newRow("a line written with the reading, the longer name")
        << "次は、ぼこいえきまえです。" << false << loop << "The next stop is Bokoiekimae.";
    QTest::newRow("a stop read by the dictionary") << "次は、祝津町です。お降りの方は" << false << loop
                                                   << "The next stop is Shukuzucho.";
    // 港 matches no stop, so the words before です are read as kana and romanised: ミナト gives Minato.
    QTest::newRow("a place not on the route, up to です") << "次は、終点、港です。" << false << loop
                                                         << "The next stop is Minato.";
    QTest::newRow("no 次は, no English") << "お降りの方はボタンでお知らせください。" << false << loop << "";
    QTest::newRow("the loop's headsign") << "ご乗車ありがとうございます。市内循環です。" << true << loop
                                         << "This bus is bound for Shinaijunkan.";
    QTest::newRow("a headsign that is a stop, its 行き left out")
        << "このバスは室蘭駅行きです。" << true << "室蘭駅行き" << "This bus is bound for Muroran Station.";
    // An empty headsign falls back to the route's last stop, even though the line names no
    // destination.
    QTest::newRow("without a headsign, the last stop") << "ご乗車ありがとうございます。" << true << ""
                                                       << "This bus is bound for Muroran Station.";
    QTest::newRow("an opening line that names the next stop too")
        << "室蘭駅行きです。次は、母恋です。" << true << "" << "This bus is bound for Muroran Station. The next stop is Bokoi.";
}

void TestReadings::englishLine()
{
    QFETCH(QString, line);
    QFETCH(bool, opening);
    QFETCH(QString, headsign);
    QFETCH(QString, english);
    // Built afresh for each row, since the headsign and, further down, the rail flag are changed
    // on it.
    RouteWords route = loopRoute();
    route.headsign = headsign;
    const ReadingTable routeTable(route.readings());
    const ReadingTable dictionary(ReadingDictionary::parse("祝津町,しゅくづちょう\n").entries);
    // Gives englishLine the same two tables the speech would use, so a name without an English
    // form is romanised from the kana that is spoken.
    const auto kanaOf = [&](const QString &text) { return m_reading.kana(text, routeTable, dictionary); };
    QCOMPARE(::englishLine(line, opening, route, VoiceSettings{}, kanaOf), english);

    // The wording is the settings' own.
    VoiceSettings worded;
    worded.nextStop = QStringLiteral("Next, {name}.");
    worded.boundFor = QStringLiteral("Going to {destination}.");
    // Derived from the row's own text, so "The next stop is Bokoi." becomes "Next, Bokoi." and a
    // row that expects no English still expects none.
    QString expected = english;
    expected.replace(QStringLiteral("The next stop is "), QStringLiteral("Next, "))
        .replace(QStringLiteral("This bus is bound for "), QStringLiteral("Going to "));
    QCOMPARE(::englishLine(line, opening, route, worded, kanaOf), expected);

    // A tram or a train is not a bus.
    route.rail = true;
    expected = english;
    // Rows that announce only the next stop hold no "This bus ", so they also check that rail
    // leaves that sentence alone.
    expected.replace(QStringLiteral("This bus "), QStringLiteral("This train "));
    QCOMPARE(::englishLine(line, opening, route, VoiceSettings{}, kanaOf), expected);
}

// The Q_OBJECT class is defined in this .cpp, so the generated .moc has to be included after it.
QTEST_MAIN(TestReadings)
#include "tst_readings.moc"
