#pragma once

#include <QtGlobal>

#include <array>

// What a ticket plug-in says about itself: fourteen signed 32-bit values, in the order in
// which the plug-in services fill them.
struct PlgInfo
{
    enum Field {
        Reserved = 0,        // the plug-in's own number; the program does not read it
        PreviewWidth = 1,    // twips
        PreviewHeight = 2,   // twips
        PrintsDate = 3,      // 1 = yes (also 4..7)
        PrintsTime = 4,
        PrintsRoute = 5,
        PrintsStopName = 6,
        PrintsBarcode = 7,
        BarcodeCount = 8,
        MaxRoute = 9,        // highest route number the barcodes can carry
        BarcodeScheme = 10,  // 1 = serial numbering, otherwise route number + direction flag
        StopRangeFirst = 11,
        StopRangeLast = 12,
        CompanySwitch = 13,  // 1 or more: the plug-in offers company names
        FieldCount = 14
    };

    std::array<qint32, FieldCount> fields{};

    qint32 &operator[](int i) { return fields.at(size_t(i)); }
    qint32 operator[](int i) const { return fields.at(size_t(i)); }
};
