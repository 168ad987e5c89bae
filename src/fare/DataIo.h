#pragma once

#include <QString>
#include <QVariant>

#include <array>

constexpr int kFareRows = 301;    // rows of the stop table, numbered 1..301
constexpr int kFareColumns = 150; // data columns Col(1..150) of a row

// One stop of the loaded route.
struct FareRow
{
    QString Chimei;                          // stop name
    qint16 SeiriNum = 0;                     // ticket number drawn by passengers boarding here
    std::array<qint16, kFareColumns> Col{};  // Col(1..150) at Col[0..149]

    // Col(k) for k = 1..150.
    qint16 col(int k) const { return Col[size_t(k - 1)]; }

    bool operator==(const FareRow &other) const = default;
};

// The stop table and the run state of the loaded route. Route set and stepping are the
// only writers; the board refresh reads it.
class DataIo
{
public:
    // Row `row` (1..301) of the stop table; AppError for a row outside it.
    const FareRow &row(int row) const;

    // Stores one item: col 1 the stop name (as text), col 2 the ticket number, cols
    // 3..152 Col(col - 2), the numbers as 16-bit integers. AppError for a row outside
    // 1..301, a column outside 1..152 or a number that does not fit in 16 bits.
    void SetFareItem(int row, int col, const QVariant &value);
    // Stores a whole stop as row `row` (what SetFareItem does item by item, as a route
    // set loads 301 of them); AppError for a row outside 1..301.
    void setRow(int row, const FareRow &stop);

    // Every row back to an empty name and zeros.
    void ClearFareTable();

    QString KeitoNo;    // route number as entered (up to 5 digits, leading zeros kept)
    qint16 Kukan = 0;   // start section 1..300
    qint16 DataCount = 0; // records of the loaded file
    qint16 CurIndex = 0;  // current stop from 0; the current row is CurIndex + 1

private:
    std::array<FareRow, kFareRows> m_table;
};
