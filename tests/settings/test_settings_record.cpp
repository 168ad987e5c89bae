/*
 * Checks the settings record against a hand-written table of its fields. The table gives each
 * field's section, name, type and start-up value in file order, and the tests walk it beside
 * recordFields() to compare layout, packed size and the values read with no settings file. A
 * field's position in the table doubles as its enum value, so a row inserted here must match the
 * same place in both the record's table and the enum. The last two tests use stores and records of
 * their own to check the date default and access by name.
 */
#include "settings/LiveSettings.h"
#include "settings/SettingsStore.h"

#include "ScriptedHost.h"

#include <QTest>

#include <type_traits>

// Qt Test runs each private slot as a test, except that startupValues_data only supplies the rows
// for startupValues; the pairing rests on the _data suffix, so rename both together.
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

// Bytes a field adds to the fixed part of its section. The default covers the 16-bit types, so a
// new type of another width needs its own case here or the sums in fixedBytesPerSection go wrong.
// Text counts as 0.
int fixedBytes(FieldType type)
{
    switch (type) {
    case FieldType::Int32:
    case FieldType::Colour: return 4;
    case FieldType::Text: return 0;
    default: return 2;
    }
}

using enum FieldType;

// The settings record of sections 1 to 8 as its tables give it: section, field, type and
// the value its home holds when no settings file has been read ("" for an empty text,
// "today" for today's date as yyyy/mm/dd; the console's and the board's sections start as
// zeros in the record, their homes setting their own).
struct Field
{
    const char *section;
    const char *name;
    FieldType type;
    // For a number field this is parsed with base 0, so both "-1" and "0xC0FFC0" are valid.
    const char *startup;
};

// Bool16 rows start as -1 or 0, while Check16 rows start as 1 or 0.
const Field kFields[] = {
    {"OptionPath", "FareDataDir", Text, ""},
    {"OptionPath", "TapeDataDir", Text, ""},
    {"OptionPanel", "UseAutoSeiriNum", Check16, "1"},
    {"OptionPanel", "SeiriNumColorOff", Colour, "0xFFFFFF"},
    {"OptionPanel", "SeiriNumColorOn1", Colour, "0xC0FFC0"},
    {"OptionPanel", "SeiriNumColorOn2", Colour, "0x80C0FF"},
    {"OptionPanel", "SeiriNumStyle", Index16, "0"},
    {"OptionPanel", "SeiriNumZeroPad", Check16, "0"},
    {"OptionPanel", "PanelAuto", Bool16, "-1"},
    {"OptionPanel", "PanelEach", Bool16, "0"},
    {"OptionPanel", "PanelOffBuiltin", Bool16, "-1"},
    {"OptionPanel", "PanelOffUser", Bool16, "0"},
    {"OptionPanel", "PanelOn1Builtin", Bool16, "-1"},
    {"OptionPanel", "PanelOn1User", Bool16, "0"},
    {"OptionPanel", "PanelOn2Builtin", Bool16, "-1"},
    {"OptionPanel", "PanelOn2User", Bool16, "0"},
    {"OptionPanel", "PanelFileOff", Text, ""},
    {"OptionPanel", "PanelFileOn1", Text, ""},
    {"OptionPanel", "PanelFileOn2", Text, ""},
    {"OptionDegit", "DegitBackColor", Colour, "0x808080"},
    {"OptionDegit", "DegitBaseColor", Colour, "0x969696"},
    {"OptionDegit", "DegitLitColor", Colour, "0x72D2F8"},
    {"OptionDegit", "InfoStopOrderOn", Check16, "0"},
    {"OptionDegit", "InfoStopOrderCell", Index16, "0"},
    {"OptionDegit", "InfoStopOrderFromZero", Check16, "0"},
    {"OptionDegit", "InfoSeiriNumOn", Check16, "0"},
    {"OptionDegit", "InfoSeiriNumCell", Index16, "0"},
    {"OptionDegit", "InfoKeitoOn", Check16, "0"},
    {"OptionDegit", "InfoKeitoCell", Index16, "0"},
    {"OptionDegit", "InfoColumnOn", Check16, "0"},
    {"OptionDegit", "InfoColumnNo", Index16, "0"},
    {"OptionDegit", "InfoColumnCell", Index16, "0"},
    {"OptionChimei", "ChimeiBackColor", Colour, "0x808080"},
    {"OptionChimei", "ChimeiForeColor", Colour, "0x00FFFF"},
    {"OptionChimei", "ChimeiFontMode", Index16, "-1"},
    {"OptionChimei", "ChimeiBold", Check16, "0"},
    {"OptionSound", "SndKeitoFile", Text, ""},
    {"OptionSound", "SndResetFile", Text, ""},
    {"OptionSound", "StepSndAlways", Bool16, "-1"},
    {"OptionSound", "StepSndByColumn", Bool16, "0"},
    {"OptionSound", "StepSndSync", Bool16, "0"},
    {"OptionSound", "StepSndAsync", Bool16, "-1"},
    {"OptionSound", "StepSndFile", Text, ""},
    {"OptionSound", "StepSndColumn", Index16, "0"},
    {"OptionSound", "StepSndFile1", Text, ""},
    {"OptionSound", "StepSndFile2", Text, ""},
    {"OptionSound", "StepSndFile3", Text, ""},
    {"OptionSound", "PreSndAlways", Bool16, "-1"},
    {"OptionSound", "PreSndByFlag", Bool16, "0"},
    {"OptionSound", "PreSndSync", Bool16, "-1"},
    {"OptionSound", "PreSndAsync", Bool16, "0"},
    {"OptionSound", "PreSndFile", Text, ""},
    {"OptionSound", "PreSndFile1", Text, ""},
    {"OptionSound", "PreSndFile2", Text, ""},
    {"OptionSound", "PreSndFile3", Text, ""},
    {"OptionSeiriken", "UseSeiriPrev", Check16, "0"},
    {"OptionSeiriken", "SeiriPlgPath", Text, ""},
    {"OptionSeiriken", "DateModePrint", Bool16, "-1"},
    {"OptionSeiriken", "DateModeKeito", Bool16, "0"},
    {"OptionSeiriken", "DateModeFixed", Bool16, "0"},
    {"OptionSeiriken", "FixedDate", Text, "today"},
    {"CtlInfo", "PanelIndex", Int16, "0"},
    {"CtlInfo", "ScrollSpeed", Int32, "0"},
    {"CtlInfo", "ScrollInterval", Int32, "0"},
    {"CtlInfo", "LateNight", Check16, "0"},
    {"CtlInfo", "PreviewOpen", Check16, "0"},
    {"CtlInfo", "CtlLeft", Int32, "0"},
    {"CtlInfo", "CtlTop", Int32, "0"},
    {"BoardPos", "BoardLeft", Int32, "0"},
    {"BoardPos", "BoardTop", Int32, "0"},
};

// Must stay the same day as the "2026/12/18" literal that startupValues_data puts in place of
// "today".
const QDate kToday(2026, 12, 18);

} // namespace

void TestSettingsRecord::fieldsInFileOrder()
{
    // Every field by its name, section and type, in the order of the file; each field's
    // place in the table is its enum value, so lookups by name agree.
    const auto &fields = recordFields();
    // Comes first because a failed QCOMPARE leaves the function, so the loop below cannot index
    // past the end of kFields.
    QCOMPARE(fields.size(), std::size(kFields));
    for (size_t i = 0; i < fields.size(); ++i) {
        QCOMPARE(QLatin1String(fields[i].name), QLatin1String(kFields[i].name));
        QCOMPARE(QLatin1String(fields[i].section), QLatin1String(kFields[i].section));
        QVERIFY2(fields[i].type == kFields[i].type, kFields[i].name);
        QCOMPARE(size_t(fields[i].id), i);
        // Sections 1 to 6 are the options; the console's and the board's are not.
        const QLatin1String section(kFields[i].section);
        QCOMPARE(isOptionSetting(fields[i].id), section != u"CtlInfo" && section != u"BoardPos");
    }
}

void TestSettingsRecord::fixedBytesPerSection()
{
    // The settings file packs these sections with these fixed sizes.
    const QMap<QString, int> expected{{"OptionPath", 0},   {"OptionPanel", 34}, {"OptionDegit", 32},
                                      {"OptionChimei", 12}, {"OptionSound", 18}, {"OptionSeiriken", 8},
                                      {"CtlInfo", 22},      {"BoardPos", 8}};
    // operator[] starts a missing section at 0, so OptionPath, which holds only texts, still gets
    // an entry and must be listed as 0 above. OptionPanel, for example, sums three colours (12)
    // and eleven 16-bit fields (22) to 34.
    QMap<QString, int> sizes;
    for (const FieldInfo &info : recordFields())
        sizes[QLatin1String(info.section)] += fixedBytes(info.type);
    // Comparing whole maps also fails when a section is added, dropped or renamed, not just when a
    // size changes.
    QCOMPARE(sizes, expected);
}

void TestSettingsRecord::startupValues_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("text");   // a text field's start-up text
    QTest::addColumn<int>("number");     // a number field's
    for (size_t i = 0; i < std::size(kFields); ++i) {
        const Field &field = kFields[i];
        const QString startup = QLatin1String(field.startup);
        const QString text = startup == u"today" ? QStringLiteral("2026/12/18") : startup;
        // Both columns are filled in every row; the one that does not fit the field's type gets an
        // empty string or 0 and is not compared.
        QTest::newRow(field.name) << int(i) << (field.type == Text ? text : QString())
                                  << (field.type == Text ? 0 : startup.toInt(nullptr, 0));
    }
}

// A run without a settings file reads the start-up values, from the plain store of the
// tools and tests as from the program's own.
void TestSettingsRecord::startupValues()
{
    QFETCH(int, setting);
    QFETCH(QString, text);
    QFETCH(int, number);
    ScriptedHost host;
    const PlainSettingsStore plain(kToday);
    const LiveSettings live(kToday);
    // The row carries a plain index; this turns it back into an id, relying on the order that
    // fieldsInFileOrder checks.
    const Setting id = recordFields().at(size_t(setting)).id;
    // The list type is spelled out because the two addresses have different pointer types, from
    // which no common element type could be deduced.
    for (const SettingsStore *store : std::initializer_list<const SettingsStore *>{&plain, &live}) {
        if (fieldInfo(id).type == Text)
            QCOMPARE(store->text(id), text);
        else
            QCOMPARE(store->number(id), number);
    }
}

void TestSettingsRecord::startupFixedDateIsToday()
{
    // A date other than kToday shows that the value follows the constructor's argument, and its
    // one-digit month and day show the zero padding.
    const PlainSettingsStore store(QDate(2027, 1, 5));
    QCOMPARE(store.text(Setting::FixedDate), QStringLiteral("2027/01/05"));
    // A null QString compares equal to an empty one, so this accepts either.
    QCOMPARE(store.text(Setting::FareDataDir), QString());
}

void TestSettingsRecord::storeReadsAndWritesByName()
{
    PlainSettingsStore store(QDate(2026, 12, 18));
    store.setText(Setting::SndKeitoFile, QStringLiteral("chime.wav"));
    store.setNumber(Setting::InfoColumnNo, 149);
    // -1 must count as selected but not as checked: isChecked may not treat every non-zero number
    // as true.
    store.setNumber(Setting::StepSndByColumn, -1);
    QCOMPARE(store.text(Setting::SndKeitoFile), QStringLiteral("chime.wav"));
    QCOMPARE(store.number(Setting::InfoColumnNo), 149);
    QVERIFY(store.isSelected(Setting::StepSndByColumn));
    QVERIFY(!store.isChecked(Setting::StepSndByColumn));

    // Writes by enum value and reads the struct member directly, proving that the id reaches the
    // right member.
    SettingsRecord record;
    // 123456 does not fit in 16 bits, so a narrowed CtlLeft would fail the comparison.
    record.setNumber(Setting::CtlLeft, 123456);
    QCOMPARE(record.CtlInfo.CtlLeft, 123456);
    record.setText(Setting::PanelFileOn2, QStringLiteral("on2.bmp"));
    QCOMPARE(record.OptionPanel.PanelFileOn2, QStringLiteral("on2.bmp"));
}

// Runs the tests without a GUI application. The .moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSettingsRecord)
#include "test_settings_record.moc"
