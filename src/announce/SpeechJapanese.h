#pragma once

#include "announce/OpenJTalk.h"
#include "announce/SpeechEngine.h"
#include "announce/SpeechEnglish.h"
#include "announce/SpeechReading.h"
#include "announce/ReadingDictionary.h"

#include <QHash>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class PcmVoice;

// The Japanese engine. One worker thread turns each line into PCM: first the line asked
// to be spoken, then the lines asked for ahead (prepare), whose sound is kept (up to
// kKeptBytes, the least recently used going first) so that speaking one of them hands
// its PCM to the voice at once, on the calling thread. Only the newest request to speak
// counts: stop() and speak() raise a generation number, and a synthesis whose generation
// is no longer current is cut short and never reaches the voice. A line made ahead gives
// way to a line asked to be spoken, and is made again after it.
class JapaneseSpeech final : public SpeechEngine
{
public:
    // `voiceFolder`: where the Open JTalk voices are looked for.
    JapaneseSpeech(PcmVoice &voice, QString settingsPath, QString dictionaryPath = {},
                   QString voiceFolder = OpenJTalk::kVoiceFolder);
    ~JapaneseSpeech() override;

    static constexpr size_t kKeptBytes = 64 * 1024 * 1024;

    bool start() override;
    void stop() override;
    void speak(const QString &text) override;
    void speakLine(const SpeechLine &line) override;
    void setRoute(const RouteWords &route) override;
    void prepare(const std::vector<SpeechLine> &lines) override;
    int state() const override;
    void showSettings(QWidget *owner, const QString &title) override;

    VoiceSettings voiceSettings() const { return m_settings; }
    void setVoiceSettings(const VoiceSettings &settings);
    // The reading dictionary in use; setDictionary() writes its file (a message says when
    // it cannot) and uses it from the next line on.
    std::vector<ReadingEntry> dictionary() const { return m_dictionary; }
    void setDictionary(const std::vector<ReadingEntry> &entries);

    // The Open JTalk voices found at start(), and the file that speaks the Japanese lines
    // now ("" while eSpeak NG does).
    QStringList installedVoices() const { return m_installedVoices; }
    bool openJTalkInstalled() const { return m_openJTalk.has_value(); }
    QString japaneseVoiceFile() const;

    // What the voice is handed for `line` with the settings and readings in force: the
    // Japanese (kana for eSpeak NG, text with the known readings in kana for Open JTalk)
    // and the English sentence after it ("" for none).
    QString japaneseOf(const SpeechLine &line) const;
    QString englishOf(const SpeechLine &line) const;

    // Blocks until the worker has nothing left to do for the line asked to be spoken (its
    // PCM is then on its way to the voice, delivered by the event loop).
    void waitUntilIdle() override;
    // Blocks until every line asked for ahead has been made as well.
    void waitUntilPrepared();
    // How many lines have been turned into sound since the start; a line whose sound was
    // kept is not counted again.
    int syntheses() const { return m_syntheses; }

private:
    // What the lines are read and spoken with; a new one is made whenever the settings,
    // the dictionary or the route change, so the worker never sees one change.
    struct Context
    {
        VoiceSettings voice;
        ReadingTable route;
        ReadingTable dictionary;
        RouteWords words;
        QString voiceFile; // Open JTalk's voice, "" for eSpeak NG
    };
    // What a line is made of, and the key its sound is kept under.
    struct Utterance
    {
        QString japanese;
        QString voiceFile;
        QString english;
        VoiceSettings voice;
        QString key() const;
    };
    struct Sound
    {
        std::vector<qint16> pcm;
        int rate = 0;
    };
    using SoundPtr = std::shared_ptr<const Sound>;
    struct Wanted
    {
        quint64 generation = 0;
        Utterance utterance;
    };
    struct Ahead
    {
        std::shared_ptr<const Context> context;
        SpeechLine line;
    };

    void speakIn(const SpeechLine &line, const std::shared_ptr<const Context> &context);
    void rebuildContext();
    std::shared_ptr<const Context> contextWith(const VoiceSettings &voice,
                                               const std::vector<ReadingEntry> &dictionary) const;
    Utterance utteranceOf(const SpeechLine &line, const Context &context) const;
    void reloadDictionaryIfChanged();
    void run();
    void runWanted(std::unique_lock<std::mutex> &lock);
    void runAhead(std::unique_lock<std::mutex> &lock);
    SoundPtr synthesise(const Utterance &utterance, const std::function<bool()> &cancelled);
    SoundPtr kept(const QString &key); // m_mutex held
    void keep(const QString &key, SoundPtr sound); // m_mutex held
    void deliver(quint64 generation, const SoundPtr &sound);

    PcmVoice &m_voice;
    const QString m_settingsPath;
    const QString m_dictionaryPath;
    const QString m_voiceFolder;
    VoiceSettings m_settings;
    std::vector<ReadingEntry> m_dictionary;
    ReadingDictionary::Stamp m_dictionaryStamp;
    RouteWords m_route;
    std::vector<SpeechLine> m_aheadLines;
    std::optional<OpenJTalk::Install> m_openJTalk;
    QStringList m_installedVoices;
    std::shared_ptr<const Context> m_context;
    SpeechReading m_reading;
    // Lives on the creating thread; the worker posts finished PCM to it.
    std::unique_ptr<QObject> m_receiver;

    std::atomic<quint64> m_generation{0};
    std::atomic<int> m_state{Idle};
    std::atomic<int> m_syntheses{0};
    std::atomic<int> m_aheadStop{0}; // why the line in hand ahead is to stop (AheadStop)

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<Wanted> m_wanted;
    bool m_busy = false;          // making the line asked to be spoken
    std::deque<Ahead> m_ahead;
    std::optional<Ahead> m_aheadInHand; // the line made ahead just now
    QString m_aheadKey;                 // its key, once known
    QHash<QString, SoundPtr> m_kept;
    std::list<QString> m_keptOrder; // least recently used first
    size_t m_keptBytes = 0;
    bool m_quit = false;
    std::thread m_worker;
};
