/*
 * Builds the table that describes each settings field and gives access to record fields by key.
 * The table, the Setting enum and forEachField are expanded from the same macro lists, so a key's
 * integer value is also its table index. The getters and setters walk the fields and act on the
 * one whose id and kind both match.
 */
#include "settings/SettingsRecord.h"

#include "platform/DateText.h"

#include <type_traits>

namespace {

using FieldTable = std::remove_cvref_t<decltype(recordFields())>;

const FieldTable kFields = {{
#define FB207_INFO(section, name, kind, startup)                                               \
    FieldInfo{Setting::name, #section, #name, FieldType::kind, qint32(startup)},
    FB207_RECORD_FIELDS(FB207_INFO)
#undef FB207_INFO
}};

// Sections 1 to 6 head the record list, so their keys are exactly those below this count.
constexpr int kOptionFieldCount = 0
#define FB207_COUNT(section, name, kind, startup) +1
    FB207_OPTION_FIELDS(FB207_COUNT)
#undef FB207_COUNT
    ;

template<class Member> constexpr bool isText = std::is_same_v<std::remove_cvref_t<Member>, QString>;

} // namespace

const FieldTable &recordFields()
{
    return kFields;
}

const FieldInfo &fieldInfo(Setting id)
{
    return kFields[size_t(id)];
}

bool isOptionSetting(Setting id)
{
    return int(id) < kOptionFieldCount;
}

QString SettingsRecord::text(Setting id) const
{
    QString out;
    forEachField([&](const FieldInfo &info, const auto &member) {
        if constexpr (isText<decltype(member)>) {
            if (info.id == id)
                out = member;
        }
    });
    return out;
}

// A text setting matches no numeric member and reads as 0; text() likewise gives an empty string
// for a number.
qint32 SettingsRecord::number(Setting id) const
{
    qint32 out = 0;
    forEachField([&](const FieldInfo &info, const auto &member) {
        if constexpr (!isText<decltype(member)>) {
            if (info.id == id)
                out = member;
        }
    });
    return out;
}

void SettingsRecord::setText(Setting id, const QString &value)
{
    forEachField([&](const FieldInfo &info, auto &member) {
        if constexpr (isText<decltype(member)>) {
            if (info.id == id)
                member = value;
        }
    });
}

// A value too wide for a 16-bit member is cut by the cast: 70000 becomes 4464.
void SettingsRecord::setNumber(Setting id, qint32 value)
{
    forEachField([&](const FieldInfo &info, auto &member) {
        if constexpr (!isText<decltype(member)>) {
            if (info.id == id)
                member = static_cast<std::remove_cvref_t<decltype(member)>>(value);
        }
    });
}

SettingsRecord startupOptionRecord(const QDate &today)
{
    // Sections 7 and 8 stay at zero.
    SettingsRecord record;
    record.forEachField([](const FieldInfo &info, auto &member) {
        if constexpr (!isText<decltype(member)>) {
            if (isOptionSetting(info.id))
                member = static_cast<std::remove_cvref_t<decltype(member)>>(info.startup);
        }
    });
    record.OptionSeiriken.FixedDate = DateText::fixedDate(today);
    return record;
}
