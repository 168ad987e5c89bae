/*
 * Checks the reading of ticket plug-in files, the expansion of their text placeholders and the
 * drawing of a ticket. Most bad files are made by taking the good barcode sample, changing one
 * thing through a Mutation and writing the result to m_dir under a new name, so a refusal can be
 * traced to that change. Drawing is judged by counting and comparing pixels in fixed areas, not
 * against a stored picture. The element positions, areas and expected fields depend on what the
 * samples hold, so a change to a sample must be carried into them.
 */
#include "ticket/PlgInfo.h"
#include "ticket/PlugInServices.h"
#include "ticket/TicketTemplate.h"

#include "TicketSamples.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QTest>

#include <functional>

namespace {

// Turns the barcode sample into the bytes of a test file.
using Mutation = std::function<QByteArray(QJsonObject)>;

QByteArray json(const QJsonObject &o)
{
    return QJsonDocument(o).toJson();
}

// An undefined `value` removes the key, which is how the rows on missing keys are made.
QJsonObject withInfo(QJsonObject o, const QString &key, const QJsonValue &value)
{
    QJsonObject info = o[QStringLiteral("info")].toObject();
    if (value.isUndefined())
        info.remove(key);
    else
        info[key] = value;
    // toObject() gave a copy, so the change counts only once it is put back.
    o[QStringLiteral("info")] = info;
    return o;
}

// Copies out the array and then the element, and writes both back in reverse order; skipping
// either step would lose the change without a sign.
QJsonObject withElement(QJsonObject o, int index, const QString &key, const QJsonValue &value)
{
    QJsonArray elements = o[QStringLiteral("elements")].toArray();
    QJsonObject e = elements[index].toObject();
    e[key] = value;
    elements[index] = e;
    o[QStringLiteral("elements")] = elements;
    return o;
}

// Positions of elements in the barcode sample.
constexpr int kCompanyText = 0;
// These follow the order of the sample's "elements" array: inserting an element there shifts them,
// and the rows below would then break another element than they name.
constexpr int kNumberBox = 4;
constexpr int kStopText = 12;
constexpr int kBarcode = 13;

// The sample drawn as the console would draw it.
struct Drawing
{
    QString path = TicketSamples::barcodeSample();
    QString stop = QStringLiteral("市役所前");
    QString date = QStringLiteral("12-18-2026");
    qint16 ticket = 7;
    qint16 company = 0;
};

// Whatever is not a field of Drawing is fixed here, so two drawings can differ only by the fields
// a test set.
QImage draw(const Drawing &d)
{
    // A fifteenth of the size the barcode sample states for its preview: 3450 / 15 = 230 and 1710
    // / 15 = 114.
    QImage image(230, 114, QImage::Format_RGB32);
    image.fill(Qt::white);
    KD4_DrawSeiriken(d.path, image, d.stop, d.date, QStringLiteral("09:30:05"), 12, d.ticket, 7,
                     d.company);
    return image;
}

bool isDark(QRgb c)
{
    // qGray() runs from 0 to 255. The paper colour (0xfb, 0xf8, 0xee) gives 247, far above the
    // limit, so bare paper never counts as print.
    return qGray(c) < 96;
}

int darkPixels(const QImage &image, const QRect &r)
{
    int n = 0;
    // QRect's right() and bottom() are the last pixels inside, hence <=. The area must lie within
    // the image.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += isDark(image.pixel(x, y));
    return n;
}

// The bars crossed by one scan line: each change from light to dark.
int barsOnLine(const QImage &image, int y, int left, int right)
{
    int bars = 0;
    // Starts as light, so a bar already under the first pixel counts too: dark, dark, light, dark
    // makes 2 bars.
    bool dark = false;
    for (int x = left; x <= right; ++x) {
        const bool now = isDark(image.pixel(x, y));
        bars += now && !dark;
        dark = now;
    }
    return bars;
}

} // namespace

// Lets QTest keep a Mutation in a data table and QFETCH read it back. The macro has to stand at
// global scope, so outside the namespace above.
Q_DECLARE_METATYPE(Mutation)

class TestTicketPlugin : public QObject
{
    Q_OBJECT

private slots:
    void sampleDescribesItself();
    // Qt Test runs a slot ending in _data first, to fill the table, then the slot of the same name
    // once for each row.
    void refusesBrokenPlugins_data();
    void refusesBrokenPlugins();
    void refusalNamesTheReason_data();
    void refusalNamesTheReason();
    void rereadsAChangedFile();
    void expandsPlaceholders_data();
    void expandsPlaceholders();
    void drawsTextAndBars();
    void drawsNothingWithoutAPlugin_data();
    void drawsNothingWithoutAPlugin();

private:
    // One folder for the whole run; TicketSamples::write() numbers its files, so no row meets the
    // file of an earlier one.
    QTemporaryDir m_dir;
};

void TestTicketPlugin::sampleDescribesItself()
{
    PlgInfo info;
    QCOMPARE(KD4_GetPlgInfo(TicketSamples::barcodeSample(), info), 1);
    // All 14 fields are compared at once, in the order PlgInfo stores them; index 1 is the preview
    // width, 3450.
    const std::array<qint32, 14> expected{1, 3450, 1710, 1, 1, 1, 1, 1, 1, 999, 1, 1, 99, 1};
    QCOMPARE(info.fields, expected);

    // The same `info` is used again on purpose: a field the second call failed to set would still
    // hold the barcode sample's number, such as 999 where 0 is expected.
    QCOMPARE(KD4_GetPlgInfo(TicketSamples::plainSample(), info), 1);
    const std::array<qint32, 14> plain{2, 3300, 1395, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    QCOMPARE(info.fields, plain);
}

void TestTicketPlugin::refusesBrokenPlugins_data()
{
    QTest::addColumn<Mutation>("mutation");
    // The builders capture by value, as a Mutation runs long after this function has returned.
    // Keys are string literals, so their pointers stay valid.
    auto info = [](const char *key, QJsonValue v) {
        return Mutation([=](QJsonObject o) { return json(withInfo(o, QLatin1String(key), v)); });
    };
    auto element = [](int index, const char *key, QJsonValue v) {
        return Mutation([=](QJsonObject o) { return json(withElement(o, index, QLatin1String(key), v)); });
    };
    auto top = [](const char *key, QJsonValue v) {
        return Mutation([=](QJsonObject o) {
            if (v.isUndefined())
                o.remove(QLatin1String(key));
            else
                o[QLatin1String(key)] = v;
            return json(o);
        });
    };
    // Ignores the sample: the bytes are the whole file.
    auto raw = [](QByteArray bytes) { return Mutation([=](QJsonObject) { return bytes; }); };

    QTest::newRow("not JSON") << raw("整理券プラグイン");
    QTest::newRow("empty file") << raw("");
    // The first 200 bytes end before the closing brace.
    QTest::newRow("truncated") << Mutation([](QJsonObject o) { return json(o).left(200); });
    QTest::newRow("array at the top") << raw("[1, 2, 3]");
    // E3 81 begins a three-byte UTF-8 character, but a space follows in place of the third byte.
    // The sample must contain this company name, or nothing would be replaced and the file would
    // stay good.
    QTest::newRow("broken UTF-8") << Mutation([](QJsonObject o) {
        return json(o).replace("みどり交通", "\xE3\x81 broken");
    });
    QTest::newRow("other format") << top("format", QStringLiteral("ticket"));
    QTest::newRow("later version") << top("version", 2);
    QTest::newRow("unknown key") << top("script", QStringLiteral("rm -rf /"));
    QTest::newRow("no info") << top("info", QJsonValue::Undefined);
    QTest::newRow("no elements") << top("elements", QJsonValue::Undefined);
    QTest::newRow("missing width") << info("previewWidth", QJsonValue::Undefined);
    QTest::newRow("missing height") << info("previewHeight", QJsonValue::Undefined);
    QTest::newRow("width as text") << info("previewWidth", QStringLiteral("3450"));
    QTest::newRow("huge width") << info("previewWidth", 1e9);
    // Just past the upper end: heights run from 300 to 15000, as the message in
    // refusalNamesTheReason_data() says.
    QTest::newRow("huge height") << info("previewHeight", 15001);
    QTest::newRow("tiny height") << info("previewHeight", 0);
    QTest::newRow("fractional width") << info("previewWidth", 3450.5);
    QTest::newRow("capability 2") << info("printsDate", 2);
    // Capabilities are the numbers 0 and 1; a JSON true is another type and is refused, not
    // converted.
    QTest::newRow("capability as boolean") << info("printsTime", true);
    // 100 puts the first stop after the last one of the sample's range.
    QTest::newRow("stop range reversed") << info("stopRangeFirst", 100);
    QTest::newRow("unknown info key") << info("printsFare", 1);
    QTest::newRow("companies missing") << top("companies", QJsonValue::Undefined);
    QTest::newRow("company not text") << top("companies", QJsonArray{1, 2});
    QTest::newRow("company too long") << top("companies", QJsonArray{QString(41, u'社')});
    QTest::newRow("too many companies") << Mutation([](QJsonObject o) {
        QJsonArray names;
        for (int i = 0; i < 17; ++i)
            names.append(QStringLiteral("会社%1").arg(i));
        o[QStringLiteral("companies")] = names;
        return json(o);
    });
    QTest::newRow("unknown symbology") << element(kBarcode, "symbology", QStringLiteral("pdf417"));
    QTest::newRow("empty barcode data") << element(kBarcode, "data", QString());
    QTest::newRow("unknown element") << element(kBarcode, "type", QStringLiteral("image"));
    QTest::newRow("unknown element key") << element(kStopText, "onDraw", QStringLiteral("run"));
    QTest::newRow("unknown placeholder") << element(kStopText, "text", QStringLiteral("{fare}"));
    QTest::newRow("open brace") << element(kStopText, "text", QStringLiteral("{stop"));
    // A width such as :3 belongs to numbers; {route:3} is accepted in expandsPlaceholders_data().
    QTest::newRow("width on a name") << element(kStopText, "text", QStringLiteral("{stop:3}"));
    QTest::newRow("text too long") << element(kStopText, "text", QString(201, u'停'));
    QTest::newRow("short rectangle") << element(kNumberBox, "rect", QJsonArray{5, 23, 78});
    QTest::newRow("negative position") << element(kNumberBox, "rect", QJsonArray{-5, 23, 78, 54});
    // The second number is the one at fault: 5000 is outside 0 to 1000.
    QTest::newRow("far position") << element(kNumberBox, "rect", QJsonArray{5, 5000, 78, 54});
    QTest::newRow("empty rectangle") << element(kNumberBox, "rect", QJsonArray{5, 23, 0, 54});
    QTest::newRow("huge font") << element(kStopText, "size", 1000);
    QTest::newRow("unknown face") << element(kStopText, "face", QStringLiteral("comic"));
    QTest::newRow("named colour") << element(kCompanyText, "colour", QStringLiteral("red"));
    QTest::newRow("short colour") << element(kCompanyText, "colour", QStringLiteral("#fff"));
    QTest::newRow("too many elements") << Mutation([](QJsonObject o) {
        QJsonArray elements = o[QStringLiteral("elements")].toArray();
        // Ends at 201 elements. Each one added is a copy of a good one, so only their number can
        // be the reason.
        while (elements.size() <= 200)
            elements.append(elements.first());
        o[QStringLiteral("elements")] = elements;
        return json(o);
    });
    QTest::newRow("oversized file") << Mutation([](QJsonObject o) {
        QByteArray bytes = json(o);
        bytes.append(QByteArray(64 * 1024, ' ')); // still valid JSON, only too large
        return bytes;
    });
}

void TestTicketPlugin::refusesBrokenPlugins()
{
    QFETCH(Mutation, mutation);
    const QString file = TicketSamples::write(m_dir, mutation(TicketSamples::load(TicketSamples::barcodeSample())));
    PlgInfo info;
    // A marker neither sample holds: it would change if a refused file were copied into `info` in
    // part.
    info[1] = 1234;
    QCOMPARE(KD4_GetPlgInfo(file, info), 0);
    QCOMPARE(info[1], 1234); // left alone
}

void TestTicketPlugin::refusalNamesTheReason_data()
{
    QTest::addColumn<Mutation>("mutation");
    QTest::addColumn<QString>("reason");
    auto top = [](const char *key, QJsonValue v) {
        return Mutation([=](QJsonObject o) {
            o[QLatin1String(key)] = v;
            return json(o);
        });
    };
    QTest::newRow("unknown key") << top("script", QStringLiteral("rm")) << "知らないキー「script」があります";
    QTest::newRow("value out of range")
        << Mutation([](QJsonObject o) { return json(withInfo(o, QStringLiteral("previewHeight"), 15001)); })
        << "info.previewHeight: 15001 は 300〜15000 の外です";
    // Index 1 of the rectangle is its second number, so the message begins with
    // elements[4].rect[1].
    QTest::newRow("in an element")
        << Mutation([](QJsonObject o) { return json(withElement(o, kNumberBox, QStringLiteral("rect"), QJsonArray{5, 5000, 78, 54})); })
        << QStringLiteral("elements[%1].rect[1]: 5000 は 0〜1000 の外です").arg(kNumberBox);
    QTest::newRow("a key twice in an element")
        << Mutation([](QJsonObject o) {
               return json(withElement(o, kNumberBox, QStringLiteral("zz"), QStringLiteral("twice")))
                   .replace("\"zz\": \"twice\"", "\"rect\": [5, 23, 78, 54]");
           })
        << QStringLiteral("elements[%1].rect: 同じキーが二度あります").arg(kNumberBox);
    QTest::newRow("JSON syntax")
        << Mutation([](QJsonObject) { return QByteArray("{\n  \"format\": fb207\n}"); })
        << "2 行 15 文字目: JSON として読めません（illegal value）";
    // The spaces alone fill the 65536 bytes, so the sample's own text takes the file over the
    // limit whatever its length.
    QTest::newRow("limit") << Mutation([](QJsonObject o) { return json(o) + QByteArray(64 * 1024, ' '); })
                           << "ファイルが大きすぎます（65536 バイトまで）";
}

// The refusal says why the file is no plug-in: which key where, which line and column, or
// which limit.
void TestTicketPlugin::refusalNamesTheReason()
{
    QFETCH(Mutation, mutation);
    QFETCH(QString, reason);
    const QString file = TicketSamples::write(m_dir, mutation(TicketSamples::load(TicketSamples::barcodeSample())));
    QCOMPARE(ticketPluginRefusal(file), reason);
    // An accepted file gives an empty reason.
    QCOMPARE(ticketPluginRefusal(TicketSamples::barcodeSample()), QString());
}

// Rewrites one path twice, first with another good plug-in and then with a bad one; each time the
// answer must follow the new contents, not the earlier reading.
void TestTicketPlugin::rereadsAChangedFile()
{
    const QJsonObject sample = TicketSamples::load(TicketSamples::barcodeSample());
    const QString file = TicketSamples::write(m_dir, sample);
    PlgInfo info;
    QCOMPARE(KD4_GetPlgInfo(file, info), 1);

    // Same size, later time stamp: an editor's save.
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 3000 has as many digits as 3450, so the file keeps its size and only the time stamp can give
    // the change away.
    f.write(json(withInfo(sample, QStringLiteral("previewWidth"), 3000)));
    f.flush();
    // Comes after the flush, as bytes written later would stamp the file anew, and before close(),
    // as setFileTime() needs an open file. The two seconds make the stamp differ even where file
    // times are coarse.
    QVERIFY(f.setFileTime(QFileInfo(file).lastModified().addSecs(2), QFileDevice::FileModificationTime));
    f.close();
    QCOMPARE(KD4_GetPlgInfo(file, info), 1);
    QCOMPARE(info[PlgInfo::PreviewWidth], 3000);

    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Valid JSON, but without any of the required keys.
    f.write("{}");
    f.close();
    QCOMPARE(KD4_GetPlgInfo(file, info), 0);
}

void TestTicketPlugin::expandsPlaceholders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("expected");
    // {date} repeats the given text unchanged, whatever its form.
    QTest::newRow("date as given, system form") << "{date}" << "04-01-2009" << "04-01-2009";
    QTest::newRow("date as given, fixed form") << "{date}" << "2009/04/01" << "2009/04/01";
    // The system form is month first: 04-01-2009 is 1 April. {month} and {day} come without
    // leading zeros.
    QTest::newRow("own form from system date") << "{year}年{month}月{day}日" << "04-01-2009" << "2009年4月1日";
    // The names ending in 2 give two digits: 2009 becomes 09 and 4 becomes 04, though the given
    // date has no zeros.
    QTest::newRow("own form from fixed date") << "{year2}.{month2}.{day2}" << "2009/4/1" << "09.04.01";
    // Parts of a date that cannot be read come out empty, while {date} still prints the text.
    QTest::newRow("unreadable date") << "[{year}]{date}" << "今日" << "[]今日";
    QTest::newRow("time parts") << "{hour}時{minute}分{second}" << "" << "07時05分09";
    // The width pads with zeros: 12 at width 3 gives 012, 7 at width 2 gives 07, and 123 without a
    // width stays as it is.
    QTest::newRow("padded numbers") << "{route:3}-{ticket:2}-{position}" << "" << "012-07-123";
    // Doubled braces stand for one: {{{stop}}} is read as {{, then {stop}, then }}.
    QTest::newRow("names and braces") << "{{{stop}}} {company}" << "" << "{市役所前} みどり交通";
}

void TestTicketPlugin::expandsPlaceholders()
{
    QFETCH(QString, text);
    QFETCH(QString, date);
    QFETCH(QString, expected);
    const auto tmpl = TicketTemplate::parse(text);
    // QVERIFY leaves the test on failure, so `tmpl` is dereferenced only when parsing succeeded.
    QVERIFY(tmpl);
    const TicketTemplate::Values values{QStringLiteral("市役所前"), date, QStringLiteral("07:05:09"),
                                        QStringLiteral("みどり交通"), 12, 7, 123};
    QCOMPARE(TicketTemplate::expand(*tmpl, values), expected);
}

void TestTicketPlugin::drawsTextAndBars()
{
    const QRect stopArea(90, 63, 136, 16);
    const QRect companyArea(6, 2, 120, 15);
    // Lies two pixels inside the rectangle 5, 23, 78, 54 used for the number box in the rows
    // above, so the box's edge plays no part in the comparison.
    const QRect numberArea(7, 25, 74, 50);
    const int barLine = 90;

    const QImage ticket = draw({});
    // The stop name is printed, and only when there is one.
    QVERIFY(darkPixels(ticket, stopArea) > 60);
    // No dark pixel at all without a name, which shows that those counted above came from the name
    // alone.
    QCOMPARE(darkPixels(draw({.stop = QString()}), stopArea), 0);
    // A barcode of many bars across the foot, and other bars for another ticket number.
    QVERIFY(barsOnLine(ticket, barLine, 0, 229) > 20);
    const QImage other = draw({.ticket = 8});
    // A strip one pixel high along the scan line, so only the bars are compared.
    QVERIFY(ticket.copy(0, barLine, 230, 1) != other.copy(0, barLine, 230, 1));
    QVERIFY(ticket.copy(numberArea) != other.copy(numberArea));
    // The chosen company is printed.
    QVERIFY(ticket.copy(companyArea) != draw({.company = 2}).copy(companyArea));
    // A company number of -1 falls back to the first name, the same as 0.
    QCOMPARE(draw({.company = -1}).copy(companyArea), ticket.copy(companyArea)); // the first
    // The paper colour covers the ticket.
    QCOMPARE(QColor(ticket.pixel(229, 113)), QColor(0xfb, 0xf8, 0xee));
}

void TestTicketPlugin::drawsNothingWithoutAPlugin_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("empty path") << QString();
    // write() names its files plugin1.4SP and so on, so this one is never created.
    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("none.4SP"));
    QTest::newRow("a folder") << m_dir.path();
    QTest::newRow("not a plug-in") << TicketSamples::write(m_dir, QByteArray("{\"format\": 1}"));
}

// Each path must give 0 and leave the image as it was, without even the paper colour.
void TestTicketPlugin::drawsNothingWithoutAPlugin()
{
    QFETCH(QString, path);
    QImage image(230, 114, QImage::Format_RGB32);
    image.fill(Qt::white);
    // QImage shares its pixels until one copy is painted on, so `blank` stays white whatever is
    // drawn into `image`.
    const QImage blank = image;
    QCOMPARE(KD4_DrawSeiriken(path, image, QStringLiteral("市役所前"), QStringLiteral("12-18-2026"),
                              QStringLiteral("09:30:05"), 12, 7, 7, 0),
             0);
    QCOMPARE(image, blank);
}

// Creates the application object before the slots run; drawing text into a QImage needs one for
// its fonts.
QTEST_MAIN(TestTicketPlugin)
#include "test_ticket_plugin.moc"
