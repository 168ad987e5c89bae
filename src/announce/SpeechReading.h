#pragma once

#include <QString>

#include <memory>

namespace MeCab {
class Model;
}

// Turns Japanese text into the kana of its pronunciation with MeCab and the IPA
// dictionary, because the synthesiser reads kana but skips kanji: "次は、市役所前です。"
// reads "ツギワ、シヤクショマエデス。". A word the dictionary does not know keeps its
// written form. kana() may be called from any thread once load() has succeeded.
class SpeechReading
{
public:
    SpeechReading();
    ~SpeechReading();

    // Loads the UTF-8 IPA dictionary; false when MeCab or the dictionary is missing.
    bool load();
    bool isLoaded() const { return m_model != nullptr; }

    QString kana(const QString &text) const;

private:
    std::shared_ptr<MeCab::Model> m_model;
};

// The pronunciation of one word from its MeCab feature line (comma-separated; the
// pronunciation is field 8 of the IPA dictionary), or `surface` when there is none.
QString pronunciationOf(const QString &surface, const QString &feature);
