/*
 * Turns text into kana from two sources: tables of known readings and the MeCab analyser.
 * readingPieces() cuts the text with one table and then the other. Known pieces go through
 * spokenKana(), and the three-argument kana() hands the rest to the analyser, while withReadings()
 * leaves them as written. load() has to succeed before the analyser adds anything; until then
 * kana() returns unknown text unchanged. Matching is done on width-folded text, but the pieces are
 * cut from the original, which works because folding keeps every position.
 */
#include "announce/SpeechReading.h"

#include "announce/Kana.h"

#include <QFileInfo>
#include <QStringList>

#include <mecab.h>

#include <algorithm>
#include <string>

namespace {

// Where Debian keeps the UTF-8 build of the IPA dictionary; the system default comes
// last, and is taken only when it is UTF-8 as well.
const char *const kDictionaryFolders[] = {
    "/var/lib/mecab/dic/ipadic-utf8",
    "/usr/lib/x86_64-linux-gnu/mecab/dic/ipadic-utf8",
    "/usr/lib/mecab/dic/ipadic-utf8",
    "/usr/share/mecab/dic/ipadic-utf8",
};

// Counted from 0, so a feature line needs at least nine fields to have one.
constexpr int kPronunciationField = 8;

bool isUtf8(const MeCab::Model &model)
{
    const MeCab::DictionaryInfo *info = model.dictionary_info();
    if (!info || !info->charset)
        return false;
    const QString charset = QString::fromLatin1(info->charset).toLower();
    return charset == u"utf-8" || charset == u"utf8";
}

// The caller owns the returned model. One with another charset is deleted here, because kana()
// hands MeCab UTF-8 bytes and reads its answers as UTF-8.
MeCab::Model *openModel(const std::string &args)
{
    MeCab::Model *model = MeCab::createModel(args.c_str());
    if (model && !isUtf8(*model)) {
        delete model;
        model = nullptr;
    }
    return model;
}

// Cuts the runs of `pieces` that no table knew yet at the words of `table`.
std::vector<ReadingPiece> cutAt(const std::vector<ReadingPiece> &pieces, const ReadingTable &table)
{
    if (table.isEmpty())
        return pieces;
    std::vector<ReadingPiece> out;
    for (const ReadingPiece &piece : pieces) {
        // A piece that an earlier table knew passes through whole, which is what gives the first
        // table precedence over the second.
        if (piece.known()) {
            out.push_back(piece);
            continue;
        }
        const QString folded = foldWidth(piece.text);
        qsizetype plainFrom = 0;
        for (qsizetype i = 0; i < folded.size();) {
            QString reading;
            const qsizetype length = table.match(folded, i, reading);
            if (length == 0) {
                ++i;
                continue;
            }
            // The unmatched run before the word goes out first, to keep the text's order. With 東京駅
            // in the table, 次は東京駅前 matches at 2 for 3 characters and gives 次は, 東京駅 and, after the
            // loop, 前.
            if (i > plainFrom)
                out.push_back({piece.text.mid(plainFrom, i - plainFrom), QString()});
            out.push_back({piece.text.mid(i, length), reading});
            i += length;
            plainFrom = i;
        }
        if (plainFrom < piece.text.size())
            out.push_back({piece.text.mid(plainFrom), QString()});
    }
    return out;
}

} // namespace

ReadingTable::ReadingTable(const std::vector<ReadingEntry> &entries)
{
    for (const ReadingEntry &entry : entries) {
        const QString word = foldWidth(entry.word);
        // An empty word would have length 0, which match() uses for "none". The contains() check
        // lets the first entry for a word win, also when two entries differ only in width.
        if (word.isEmpty() || entry.reading.isEmpty() || m_readings.contains(word))
            continue;
        m_readings.insert(word, entry.reading);
        // Each length is kept once, so match() does one lookup per distinct length at a position,
        // not one per word.
        if (std::find(m_lengths.begin(), m_lengths.end(), word.size()) == m_lengths.end())
            m_lengths.push_back(word.size());
    }
    std::sort(m_lengths.begin(), m_lengths.end(), std::greater<>());
}

qsizetype ReadingTable::match(QStringView folded, qsizetype from, QString &reading) const
{
    for (const qsizetype length : m_lengths) {
        if (from + length > folded.size())
            continue;
        // Lengths run from longest to shortest, so the first hit is the longest word. `reading` is
        // written only on a hit.
        const auto found = m_readings.constFind(folded.mid(from, length).toString());
        if (found != m_readings.cend()) {
            reading = *found;
            return length;
        }
    }
    return 0;
}

QString foldWidth(QStringView text)
{
    QString out = text.toString();
    // One character is replaced by one character. cutAt() relies on this when it uses positions in
    // the folded text to cut the original.
    for (QChar &c : out) {
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
            c = QChar(c.unicode() - 0xFF01 + 0x21);
        else if (c.unicode() == 0x3000)
            c = u' ';
    }
    return out;
}

std::vector<ReadingPiece> readingPieces(const QString &text, const ReadingTable &first,
                                        const ReadingTable &second)
{
    if (text.isEmpty())
        return {};
    return cutAt(cutAt({{text, QString()}}, first), second);
}

QString spokenKana(const QString &reading)
{
    QString out = Kana::toKatakana(reading);
    // Starts at 1 because the first character has none before it to lengthen.
    for (qsizetype i = 1; i < out.size(); ++i)
        if (out[i] == u'ウ' && Kana::vowelOf(out[i - 1]) == u'o')
            out[i] = u'ー';
    return out;
}

SpeechReading::SpeechReading() = default;
SpeechReading::~SpeechReading() = default;

bool SpeechReading::load()
{
    MeCab::Model *model = nullptr;
    for (const char *folder : kDictionaryFolders) {
        // Looks for the compiled dictionary first, so MeCab is not asked to open a folder without
        // one. A folder whose model fails to open or is not UTF-8 does not end the search.
        if (QFileInfo(QString::fromLatin1(folder) + QStringLiteral("/sys.dic")).isFile()) {
            model = openModel(std::string("-d ") + folder);
            if (model)
                break;
        }
    }
    if (!model)
        model = openModel("");
    m_model.reset(model);
    return m_model != nullptr;
}

QString SpeechReading::kana(const QString &text) const
{
    if (!m_model || text.isEmpty())
        return text;
    // Tagger and lattice belong to this call alone, so calls on several threads share only the
    // model.
    std::unique_ptr<MeCab::Tagger> tagger(m_model->createTagger());
    std::unique_ptr<MeCab::Lattice> lattice(m_model->createLattice());
    if (!tagger || !lattice)
        return text;
    const QByteArray utf8 = text.toUtf8();
    // The nodes' surfaces point into the sentence, so `utf8` has to live until the loop below is
    // done.
    lattice->set_sentence(utf8.constData(), utf8.size());
    if (!tagger->parse(lattice.get()))
        return text;

    QString out;
    for (const MeCab::Node *node = lattice->bos_node(); node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        // A surface is not NUL-terminated, so its length in bytes must be passed. The length
        // leaves out white space before the word, so such spaces do not reach the kana.
        const QString surface = QString::fromUtf8(node->surface, node->length);
        out += pronunciationOf(surface, QString::fromUtf8(node->feature));
    }
    return out;
}

QString SpeechReading::kana(const QString &text, const ReadingTable &route,
                            const ReadingTable &dictionary) const
{
    QString out;
    for (const ReadingPiece &piece : readingPieces(text, route, dictionary))
        out += piece.known() ? spokenKana(piece.reading) : kana(piece.text);
    return out;
}

QString SpeechReading::withReadings(const QString &text, const ReadingTable &route,
                                    const ReadingTable &dictionary)
{
    QString out;
    for (const ReadingPiece &piece : readingPieces(text, route, dictionary))
        out += piece.known() ? spokenKana(piece.reading) : piece.text;
    return out;
}

QString pronunciationOf(const QString &surface, const QString &feature)
{
    const QStringList fields = feature.split(u',');
    // Covers short feature lines, such as those of words the dictionary does not know: they keep
    // their written form.
    if (fields.size() <= kPronunciationField)
        return surface;
    const QString &pronunciation = fields[kPronunciationField];
    return (pronunciation.isEmpty() || pronunciation == u"*") ? surface : pronunciation;
}
