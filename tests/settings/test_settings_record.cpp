/*
 * Checks the table returned by recordFields() and the two holders whose values are addressed by
 * its Setting ids. The first two tests walk the table itself, for its order and for the packed
 * size of its sections. The others read start values from PlainSettingsStore, then write by id and
 * read back through the store or straight from the members of SettingsRecord. Each test builds its
 * own objects, so none depends on another having run.
 */
#include "settings/SettingsStore.h"

#include <QTest>

#include <type_traits>

class TestSettingsRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldsInFileOrder();
    void fixedBytesPerSection();
    void startupValues_data();
    void startupValues();
    void startupFixedDateIsToday();
    void storeReadsAndWritesByName();
};

namespace {

// Text adds 0, so a section holding only text still gets an entry in the totals. Types without a
// case of their own count as two bytes; a new type of another width needs a case here.
int fixedBytes(FieldType type)
{
    switch (type) {
    case FieldType::Int32:
    case FieldType::Colour: return 4;
    case FieldType::Text: return 0;
    default: return 2;
    }
}

} // namespace

void TestSettingsRecord::fieldsInFileOrder()
{
    const auto &fields = recordFields();
    QCOMPARE(QLatin1String(fields.front().name), QLatin1String("FareDataDir"));
    QCOMPARE(QLatin1String(fields.back().name), QLatin1String("BoardTop"));
    // Each field's place in the table is its enum value, so lookups by name agree.
    for (size_t i = 0; i < fields.size(); ++i)
        QCOMPARE(size_t(fields[i].id), i);
    int texts = 0;
    for (const FieldInfo &info : fields)
        texts += info.type == FieldType::Text;
    // Each comparison above adds 1 for a text field and 0 otherwise, so adding or removing a text
    // setting means changing this count.
    QCOMPARE(texts, 17);
}

void TestSettingsRecord::fixedBytesPerSection()
{
    // The settings file packs these sections with these fixed sizes.
    const QMap<QString, int> expected{{"OptionPath", 0},   {"OptionPanel", 34}, {"OptionDegit", 32},
                                      {"OptionChimei", 12}, {"OptionSound", 18}, {"OptionSeiriken", 8},
                                      {"CtlInfo", 22},      {"BoardPos", 8}};
    // A section's total starts at 0 on first use. Comparing whole maps also catches a section that
    // is missing or newly added.
    QMap<QString, int> sizes;
    for (const FieldInfo &info : recordFields())
        sizes[QLatin1String(info.section)] += fixedBytes(info.type);
    QCOMPARE(sizes, expected);
}

void TestSettingsRecord::startupValues_data()
{
    // Ids travel through the data table as plain ints and are cast back to Setting before the
    // lookup.
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("value");
    QTest::newRow("ticket numbers drawn") << int(Setting::UseAutoSeiriNum) << 1;
    QTest::newRow("OFF colour") << int(Setting::SeiriNumColorOff) << 0xFFFFFF;
    QTest::newRow("ON1 colour") << int(Setting::SeiriNumColorOn1) << 0xC0FFC0;
    QTest::newRow("ON2 colour") << int(Setting::SeiriNumColorOn2) << 0x80C0FF;
    QTest::newRow("built-in panels") << int(Setting::PanelAuto) << -1;
    QTest::newRow("lit digits") << int(Setting::DegitLitColor) << 0x72D2F8;
    QTest::newRow("font option unselected") << int(Setting::ChimeiFontMode) << -1;
    QTest::newRow("strip text colour") << int(Setting::ChimeiForeColor) << 0x00FFFF;
    QTest::newRow("step sound async") << int(Setting::StepSndAsync) << -1;
    QTest::newRow("step sound sync") << int(Setting::StepSndSync) << 0;
    QTest::newRow("pre-sound sync") << int(Setting::PreSndSync) << -1;
    QTest::newRow("date at print") << int(Setting::DateModePrint) << -1;
    QTest::newRow("console state not in the store") << int(Setting::ScrollSpeed) << 0;
}

void TestSettingsRecord::startupValues()
{
    QFETCH(int, setting);
    QFETCH(int, value);
    const PlainSettingsStore store(QDate(2026, 12, 18));
    QCOMPARE(store.number(Setting(setting)), value);
}

void TestSettingsRecord::startupFixedDateIsToday()
{
    // A one-digit month and day show the zero padding: 5 January gives "01/05".
    const PlainSettingsStore store(QDate(2027, 1, 5));
    QCOMPARE(store.text(Setting::FixedDate), QStringLiteral("2027/01/05"));
    QCOMPARE(store.text(Setting::FareDataDir), QString());
}

void TestSettingsRecord::storeReadsAndWritesByName()
{
    PlainSettingsStore store(QDate(2026, 12, 18));
    store.setText(Setting::SndKeitoFile, QStringLiteral("chime.wav"));
    store.setNumber(Setting::InfoColumnNo, 149);
    store.setNumber(Setting::StepSndByColumn, -1);
    QCOMPARE(store.text(Setting::SndKeitoFile), QStringLiteral("chime.wav"));
    QCOMPARE(store.number(Setting::InfoColumnNo), 149);
    // A stored -1 counts as selected but not as checked, so the two queries are not
    // interchangeable.
    QVERIFY(store.isSelected(Setting::StepSndByColumn));
    QVERIFY(!store.isChecked(Setting::StepSndByColumn));

    SettingsRecord record;
    // 123456 does not fit in 16 bits, so a narrowed field would fail here.
    record.setNumber(Setting::CtlLeft, 123456);
    QCOMPARE(record.CtlInfo.CtlLeft, 123456);
    record.setText(Setting::PanelFileOn2, QStringLiteral("on2.bmp"));
    QCOMPARE(record.OptionPanel.PanelFileOn2, QStringLiteral("on2.bmp"));
}

QTEST_GUILESS_MAIN(TestSettingsRecord)
#include "test_settings_record.moc"
