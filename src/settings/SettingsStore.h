#pragma once

#include "settings/SettingsRecord.h"

// Where the logic reads the settings of sections 1 to 6, by their record names, at the
// moment it needs them. The running program's store is LiveSettings (settings/LiveSettings.h);
// the plain store keeps a record with no rules and serves tests and the tools.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    virtual QString text(Setting id) const = 0;
    virtual qint32 number(Setting id) const = 0;
    virtual void setText(Setting id, const QString &value) = 0;
    virtual void setNumber(Setting id, qint32 value) = 0;

    // A check box (Check16) that is checked.
    bool isChecked(Setting id) const { return number(id) == 1; }
    // An option button (Bool16) that is selected.
    bool isSelected(Setting id) const { return number(id) == -1; }
};

// A store that keeps the values in a record of its own.
class PlainSettingsStore final : public SettingsStore
{
public:
    // The start-up values, the fixed ticket date being `today`.
    explicit PlainSettingsStore(const QDate &today);
    explicit PlainSettingsStore(SettingsRecord record) : m_record(std::move(record)) {}

    QString text(Setting id) const override { return m_record.text(id); }
    qint32 number(Setting id) const override { return m_record.number(id); }
    void setText(Setting id, const QString &value) override { m_record.setText(id, value); }
    void setNumber(Setting id, qint32 value) override { m_record.setNumber(id, value); }

private:
    SettingsRecord m_record;
};
