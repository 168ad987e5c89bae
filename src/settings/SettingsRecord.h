#pragma once

#include "settings/SettingsFields.h"

#include <QDate>
#include <QString>

#include <array>

// Value kinds of the settings and their size in the settings file.
enum class FieldType {
    Int16,   // 16-bit signed integer
    Int32,   // 32-bit signed integer
    Check16, // check-box state: 0 unchecked, 1 checked
    Bool16,  // option-button state: -1 selected, 0 not selected
    Index16, // list selection: 0-based index, -1 = nothing selected
    Colour,  // 32-bit RGB value 0x00BBGGRR
    Text,    // string: 16-bit byte length + CP932 bytes in the file
};

template<FieldType T> struct FieldStorage { using type = qint16; };
template<> struct FieldStorage<FieldType::Int32> { using type = qint32; };
template<> struct FieldStorage<FieldType::Colour> { using type = qint32; };
template<> struct FieldStorage<FieldType::Text> { using type = QString; };

// Every setting of sections 1 to 8 by its name; the keys of the settings store.
enum class Setting {
#define FB207_ENUM_ENTRY(section, name, kind, startup) name,
    FB207_RECORD_FIELDS(FB207_ENUM_ENTRY)
#undef FB207_ENUM_ENTRY
};

struct FieldInfo
{
    Setting id;
    const char *section;
    const char *name;
    FieldType type;
    qint32 startup; // start-up value of a numeric field (texts start empty, FixedDate today)
};

// Sections 1 to 8, each as a struct whose members are the fields of that section.
#define FB207_DECLARE_MEMBER(section, name, kind, startup)                                     \
    FieldStorage<FieldType::kind>::type name{};
struct OptionPathSection { FB207_SECTION_OPTION_PATH(FB207_DECLARE_MEMBER) };
struct OptionPanelSection { FB207_SECTION_OPTION_PANEL(FB207_DECLARE_MEMBER) };
struct OptionDegitSection { FB207_SECTION_OPTION_DEGIT(FB207_DECLARE_MEMBER) };
struct OptionChimeiSection { FB207_SECTION_OPTION_CHIMEI(FB207_DECLARE_MEMBER) };
struct OptionSoundSection { FB207_SECTION_OPTION_SOUND(FB207_DECLARE_MEMBER) };
struct OptionSeirikenSection { FB207_SECTION_OPTION_SEIRIKEN(FB207_DECLARE_MEMBER) };
struct CtlInfoSection { FB207_SECTION_CTL_INFO(FB207_DECLARE_MEMBER) };
struct BoardPosSection { FB207_SECTION_BOARD_POS(FB207_DECLARE_MEMBER) };
#undef FB207_DECLARE_MEMBER

// Section 10: the format of one fare digit control of the board.
struct DegitFormatEntry
{
    qint16 Shift = 0;
    qint16 ZeroMode = 0;
    qint16 FillZero = 0;
};

constexpr int kCustColorCount = 17;
// The settings file keeps the formats of 60 fare cells, whatever board is in use: that is
// its layout. A board with more cells gives its other cells cell 1's format.
constexpr int kFileDegitFormats = 60;

// All settings by name and type: the staging area between the settings' homes and the
// settings file. It starts empty (zeros and empty strings).
struct SettingsRecord
{
    OptionPathSection OptionPath;
    OptionPanelSection OptionPanel;
    OptionDegitSection OptionDegit;
    OptionChimeiSection OptionChimei;
    OptionSoundSection OptionSound;
    OptionSeirikenSection OptionSeiriken;
    CtlInfoSection CtlInfo;
    BoardPosSection BoardPos;
    std::array<qint32, kCustColorCount> CustColors{};
    qint16 DegitCount = 0;
    std::array<DegitFormatEntry, kFileDegitFormats> DegitFormat{};

    // Calls f(info, member) for each field of sections 1 to 8 in file order, where member
    // is a qint16&, qint32& or QString& (const for a const record).
    template<class F> void forEachField(F &&f);
    template<class F> void forEachField(F &&f) const;

    QString text(Setting id) const;
    qint32 number(Setting id) const;
    void setText(Setting id, const QString &value);
    void setNumber(Setting id, qint32 value);
};

// The descriptions of sections 1 to 8, in file order.
const std::array<FieldInfo, 0
#define FB207_COUNT(section, name, kind, startup) +1
    FB207_RECORD_FIELDS(FB207_COUNT)
#undef FB207_COUNT
    > &recordFields();

const FieldInfo &fieldInfo(Setting id);

// True for the settings of sections 1 to 6, whose home is the options dialog.
bool isOptionSetting(Setting id);

// Sections 1 to 6 with the values their homes hold when no settings file was read;
// `today` gives the fixed ticket date.
SettingsRecord startupOptionRecord(const QDate &today);

template<class F> void SettingsRecord::forEachField(F &&f)
{
#define FB207_VISIT(section, name, kind, startup) f(fieldInfo(Setting::name), section.name);
    FB207_RECORD_FIELDS(FB207_VISIT)
#undef FB207_VISIT
}

template<class F> void SettingsRecord::forEachField(F &&f) const
{
#define FB207_VISIT(section, name, kind, startup) f(fieldInfo(Setting::name), section.name);
    FB207_RECORD_FIELDS(FB207_VISIT)
#undef FB207_VISIT
}
