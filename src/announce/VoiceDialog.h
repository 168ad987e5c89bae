#pragma once

#include "announce/SpeechReading.h"
#include "announce/SpeechSettings.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTableWidget;

// The speech engine's own settings. On 「声」: the Japanese voice (eSpeak NG, or Open JTalk
// with one of its voice files), speed, pitch and volume, and the English sentences
// (英語の放送) with their wording. On 「読み方辞書」: the user's reading dictionary as a
// table of words and readings, with 「読んでみる」 to hear a word as the speech reads it.
// 「テスト」 speaks a sample line with the values as they stand. Nothing is kept unless OK
// is pressed.
class VoiceDialog : public QDialog
{
    Q_OBJECT

public:
    struct Hooks
    {
        // Speaks the sample line.
        std::function<void(const VoiceSettings &, const std::vector<ReadingEntry> &)> trial;
        // Speaks a word and gives the kana it was read as.
        std::function<QString(const QString &word, const VoiceSettings &, const std::vector<ReadingEntry> &)>
            readAloud;
    };
    // What can be chosen.
    struct Choices
    {
        bool openJTalk = false; // the program and its dictionary are installed
        QStringList voices;     // the voice files found
        QString dictionaryPath; // shown under the table
    };

    VoiceDialog(QWidget *owner, const VoiceSettings &settings, const Choices &choices,
                const std::vector<ReadingEntry> &dictionary, Hooks hooks);

    VoiceSettings settings() const;
    void setSettings(const VoiceSettings &settings);
    // The rows of the table that make an entry, in table order; blank rows are left out.
    std::vector<ReadingEntry> dictionary() const;

    // The buttons' work: テスト, 読んでみる (the word of the current row), 追加, 削除,
    // and the voice file chosen with 参照….
    void testVoice();
    void readCurrentWord();
    void addWord(const QString &word = {}, const QString &reading = {});
    void removeCurrentWord();
    void addVoiceFile(const QString &path);

    QTableWidget *dictionaryTable() const { return m_table; }
    QComboBox *voiceBox() const { return m_voice; }
    QComboBox *voiceFileBox() const { return m_voiceFile; }
    QCheckBox *englishBox() const { return m_english; }
    // What 読んでみる said of the last word it read ("読み：ボコイ").
    QString readingShown() const;

    // The line the test button speaks.
    static QString sampleText();

private:
    void markProblems();
    void voiceChanged();

    QComboBox *m_voice = nullptr;
    QComboBox *m_voiceFile = nullptr;
    QPushButton *m_browse = nullptr;
    QLabel *m_voiceNote = nullptr;
    QSlider *m_rate = nullptr;
    QSlider *m_pitch = nullptr;
    QSlider *m_volume = nullptr;
    QCheckBox *m_english = nullptr;
    QLineEdit *m_nextStop = nullptr;
    QLineEdit *m_boundFor = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_readingShown = nullptr;
    Choices m_choices;
    JapaneseVoice m_voiceChosen = JapaneseVoice::Automatic; // as set, until the user picks one
    Hooks m_hooks;
};
