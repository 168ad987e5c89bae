/*
 * Starts the plain store from the start-up values for `today`.
 */
#include "settings/SettingsStore.h"

PlainSettingsStore::PlainSettingsStore(const QDate &today)
    : m_record(startupOptionRecord(today))
{
}
