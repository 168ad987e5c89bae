#pragma once

#include "boardmodel/BoardModel.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The limits that keep a model file's board drawable and a hostile file harmless. Sizes
// and places are in twips unless said.
namespace BoardModelLimits {
constexpr qint64 kMaxFileBytes = 64 * 1024;
constexpr int kMaxIdLength = 32;
constexpr int kMaxNameLength = 40;
constexpr int kMinBoardWidth = 1500;
constexpr int kMaxBoardWidth = 30000;
constexpr int kMinBoardHeight = 1500;
constexpr int kMaxBoardHeight = 20000;
constexpr int kMaxPictureSide = 2000; // pixels
constexpr int kMaxRows = 15;
constexpr int kMaxColumns = 15;
constexpr int kMinCellWidth = 150;
constexpr int kMaxCellWidth = 3000;
constexpr int kMinCellHeight = 150; // a label or the digits
constexpr int kMaxCellHeight = 1500;
constexpr int kMaxDigits = 6;
constexpr int kMaxCaptionLength = 20; // the panel's captions and the page caption
constexpr int kMaxNoteLength = 80;
constexpr int kMaxPageSeconds = 60;
constexpr int kMaxLcdMessageLength = 40;
} // namespace BoardModelLimits

// The model in `bytes` (UTF-8 JSON of the "fb207-board-model" format, an optional byte-order
// mark), or nothing when the text breaks any rule of the format: every key known, every
// value of its type and range, every cell, the strip and the hidden cells on the board. A
// model of "kind": "lcd" holds its look in "lcd" and none of the LED board's keys. Version 2
// spells the fare digits' keys "digit…"; a file of version 1 is read with its "degit…" ones.
// `reason`, when given, receives what broke the rule: the key and its place
// ("grid.digitLeft[3]: …"), the line and column of a JSON syntax error, or the limit.
std::optional<BoardModel> readBoardModel(const QByteArray &bytes, QString *reason = nullptr);

// The same for a file; nothing when it is missing, not a plain file or too large.
std::optional<BoardModel> loadBoardModel(const QString &path, QString *reason = nullptr);
