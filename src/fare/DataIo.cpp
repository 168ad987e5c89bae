/*
 * Keeps the stop table behind range checks: rows and columns arrive numbered from 1, are tested,
 * and only then become array offsets. Numbers pass through a 64-bit value before they are stored
 * in 16 bits.
 */
#include "fare/DataIo.h"

#include "platform/AppError.h"

#include <limits>

namespace {

[[noreturn]] void subscriptOutOfRange(const char *what, int value)
{
    throw AppError(AppError::SubscriptOutOfRange,
                   QStringLiteral("インデックスが有効範囲にありません (%1 = %2)")
                       .arg(QLatin1String(what))
                       .arg(value));
}

qint16 toInt16(const QVariant &value)
{
    // A route set stores 45 000 plain integers per load; they skip the generic conversion.
    bool ok = value.typeId() == QMetaType::Int;
    // A value that cannot be converted clears ok and is reported as Overflow, the same as one out
    // of range such as 40000.
    const qlonglong n = ok ? *static_cast<const int *>(value.constData()) : value.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
        throw AppError(AppError::Overflow,
                       QStringLiteral("オーバーフローしました (%1 は 16 ビットの整数に収まりません)")
                           .arg(value.toString()));
    return qint16(n);
}

} // namespace

const FareRow &DataIo::row(int row) const
{
    if (row < 1 || row > kFareRows)
        subscriptOutOfRange("row", row);
    return m_table[size_t(row - 1)];
}

void DataIo::SetFareItem(int row, int col, const QVariant &value)
{
    if (row < 1 || row > kFareRows)
        subscriptOutOfRange("row", row);
    if (col < 1 || col > kFareColumns + 2)
        subscriptOutOfRange("col", col);
    // Columns 3 to 152 map to Col[0] to Col[149]. A failed conversion throws before the
    // assignment, so the old number remains.
    FareRow &r = m_table[size_t(row - 1)];
    if (col == 1)
        r.Chimei = value.toString();
    else if (col == 2)
        r.SeiriNum = toInt16(value);
    else
        r.Col[size_t(col - 3)] = toInt16(value);
}

void DataIo::setRow(int row, const FareRow &stop)
{
    if (row < 1 || row > kFareRows)
        subscriptOutOfRange("row", row);
    m_table[size_t(row - 1)] = stop;
}

void DataIo::ClearFareTable()
{
    // Only the table is reset; the route number, section, count and current index keep their
    // values.
    m_table.fill(FareRow{});
}
