/*
 * Turns Japanese text into kana by having MeCab split it into words and joining the pronunciation
 * of each. load() chooses a UTF-8 dictionary and keeps its model; kana() then makes its own tagger
 * and lattice on every call, so parses share only the model. Without a model, or when parsing
 * fails, the text comes back unchanged.
 */
#include "announce/SpeechReading.h"

#include <QFileInfo>
#include <QStringList>

#include <mecab.h>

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

constexpr int kPronunciationField = 8;

bool isUtf8(const MeCab::Model &model)
{
    // kana() passes UTF-8 bytes and reads UTF-8 back, so a dictionary in another charset would
    // garble both. Lower-casing lets "UTF-8" and "utf8" both pass.
    const MeCab::DictionaryInfo *info = model.dictionary_info();
    if (!info || !info->charset)
        return false;
    const QString charset = QString::fromLatin1(info->charset).toLower();
    return charset == u"utf-8" || charset == u"utf8";
}

MeCab::Model *openModel(const std::string &args)
{
    MeCab::Model *model = MeCab::createModel(args.c_str());
    if (model && !isUtf8(*model)) {
        delete model;
        model = nullptr;
    }
    return model;
}

} // namespace

SpeechReading::SpeechReading() = default;
SpeechReading::~SpeechReading() = default;

bool SpeechReading::load()
{
    MeCab::Model *model = nullptr;
    for (const char *folder : kDictionaryFolders) {
        if (QFileInfo(QString::fromLatin1(folder) + QStringLiteral("/sys.dic")).isFile()) {
            model = openModel(std::string("-d ") + folder);
            if (model)
                break;
        }
    }
    if (!model)
        model = openModel("");
    // Also replaces the model of an earlier load(), with null when nothing could be opened.
    m_model.reset(model);
    return m_model != nullptr;
}

QString SpeechReading::kana(const QString &text) const
{
    if (!m_model || text.isEmpty())
        return text;
    std::unique_ptr<MeCab::Tagger> tagger(m_model->createTagger());
    std::unique_ptr<MeCab::Lattice> lattice(m_model->createLattice());
    if (!tagger || !lattice)
        return text;
    const QByteArray utf8 = text.toUtf8();
    lattice->set_sentence(utf8.constData(), utf8.size());
    if (!tagger->parse(lattice.get()))
        return text;

    QString out;
    for (const MeCab::Node *node = lattice->bos_node(); node; node = node->next) {
        // These nodes mark the two ends of the sentence and carry no word.
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        // The surface points into the sentence bytes and has no terminating zero, so the length is
        // needed and `utf8` must outlive this loop.
        const QString surface = QString::fromUtf8(node->surface, node->length);
        out += pronunciationOf(surface, QString::fromUtf8(node->feature));
    }
    return out;
}

QString pronunciationOf(const QString &surface, const QString &feature)
{
    const QStringList fields = feature.split(u',');
    // Fields count from zero, so index 8 needs at least nine of them; a line with seven gives the
    // written form.
    if (fields.size() <= kPronunciationField)
        return surface;
    const QString &pronunciation = fields[kPronunciationField];
    return (pronunciation.isEmpty() || pronunciation == u"*") ? surface : pronunciation;
}
