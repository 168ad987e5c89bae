#pragma once

#include <QString>

// Small facts about kana that the readings and the romanisation share.
namespace Kana {

// Hiragana as katakana (ぼこい → ボコイ); everything else as it is.
QString toKatakana(QStringView text);

// The vowel ('a', 'i', 'u', 'e', 'o') that a katakana ends in (キ 'i', ョ 'o'), or 0 for
// ン, ッ, ー and anything that is not a kana sound.
char16_t vowelOf(QChar katakana);

// True for text made of kana alone (either kind, the long-vowel mark, the middle dot and
// spaces), as a reading is written.
bool isReading(QStringView text);

} // namespace Kana
