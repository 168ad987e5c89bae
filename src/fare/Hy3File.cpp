/*
 * Reads and writes fare data in binary form: a count, then for each stop the name's length, the
 * name in CP932, the ticket number and 150 columns, with every number 16 bits wide and
 * little-endian. Reading continues from the device's current position, so readCount() has to run
 * before readRecords() on the same device.
 */
#include "fare/Hy3File.h"

#include "platform/AppError.h"
#include "platform/Cp932.h"

#include <QIODevice>
#include <QtEndian>

namespace Hy3File {

namespace {

[[noreturn]] void truncated(const QString &displayName, int record, int count)
{
    throw AppError(AppError::InputPastEnd,
                   QStringLiteral("運賃データ「%1」が途中で終わっています（%2 件のうち %3 件目が欠けています）。")
                       .arg(displayName)
                       .arg(count)
                       .arg(record));
}

// Reads exactly `size` bytes or reports where the file ended.
QByteArray readExactly(QIODevice &file, qint64 size, const QString &displayName, int record,
                       int count)
{
    QByteArray bytes = file.read(size);
    // A read error and an early end both show up as too few bytes and are reported alike.
    if (bytes.size() != size)
        truncated(displayName, record, count);
    return bytes;
}

template<class T> T littleEndianAt(const QByteArray &bytes, qsizetype offset)
{
    // The caller must make sure the value lies inside the bytes. The address may be odd, as it is
    // after a name of odd length.
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

} // namespace

qint16 readCount(QIODevice &file, const QString &displayName)
{
    const QByteArray bytes = file.read(2);
    if (bytes.size() != 2)
        throw AppError(AppError::InputPastEnd,
                       QStringLiteral("運賃データ「%1」にデータの数がありません（ファイルが空か短すぎます）。")
                           .arg(displayName));
    return littleEndianAt<qint16>(bytes, 0);
}

std::vector<FareRow> readRecords(QIODevice &file, int count, const QString &displayName,
                                 std::vector<int> *badNames)
{
    std::vector<FareRow> stops;
    // A negative count would become a huge size_t; with 0 reserved, the loop does not run and the
    // result is empty.
    stops.reserve(size_t(qMax(count, 0)));
    for (int r = 1; r <= count; ++r) {
        const QByteArray lengthBytes = readExactly(file, 2, displayName, r, count);
        const quint16 nameLength = littleEndianAt<quint16>(lengthBytes, 0);
        const QByteArray rest =
            readExactly(file, qint64(nameLength) + kRecordFixedBytes - 2, displayName, r, count);
        FareRow row;
        const QByteArray name = rest.left(nameLength);
        row.Chimei = Cp932::decode(name);
        // A name that is not valid CP932 does not stop the load: the row is kept and its number,
        // from 1, is noted if the caller asked for it.
        if (badNames && !Cp932::isValid(name))
            badNames->push_back(r);
        row.SeiriNum = littleEndianAt<qint16>(rest, nameLength);
        // With a name of 6 bytes the ticket is at offset 6, Col(1) at 8 and Col(2) at 10.
        for (int k = 0; k < kFareColumns; ++k)
            row.Col[size_t(k)] = littleEndianAt<qint16>(rest, nameLength + 2 + 2 * k);
        stops.push_back(std::move(row));
    }
    return stops;
}

QByteArray write(const std::vector<FareRow> &stops)
{
    QByteArray out;
    auto put16 = [&out](qint16 v) {
        char b[2];
        qToLittleEndian<qint16>(v, b);
        out.append(b, 2);
    };
    put16(qint16(stops.size()));
    for (const FareRow &row : stops) {
        const QByteArray name = Cp932::encode(row.Chimei);
        // Throwing here discards the bytes built so far, so the caller never receives part of a
        // file.
        if (!Cp932::canEncode(row.Chimei) || name.size() > 0xFFFF)
            throw AppError(AppError::BadFileFormat,
                           QStringLiteral("停留所名「%1」は運賃データに書けません。").arg(row.Chimei));
        // The casts keep the bit pattern: a length of 40000 becomes -25536, is stored as 40 9C and
        // is read back unsigned as 40000.
        put16(qint16(quint16(name.size())));
        out.append(name);
        put16(row.SeiriNum);
        for (qint16 v : row.Col)
            put16(v);
    }
    return out;
}

} // namespace Hy3File
