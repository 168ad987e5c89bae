/*
 * Builds a dialog with two pages, one for the voice and one for the reading dictionary, and gives
 * its contents back through settings() and dictionary(). Nothing is saved here: the test and read
 * buttons pass the current, unsaved contents to the caller's hooks. The voice the user wants is
 * kept in m_voiceChosen, apart from what the voice box shows, and voiceChanged() works out the
 * display from it and from what is installed. Code that changes m_voiceChosen or the list of voice
 * files has to call voiceChanged() afterwards. Dictionary rows are checked by markProblems() on
 * every edit.
 */
#include "announce/VoiceDialog.h"

#include "announce/OpenJTalk.h"
#include "announce/ReadingDictionary.h"
#include "platform/Host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QSlider *makeSlider(int minimum, int maximum, QWidget *parent)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(minimum, maximum);
    slider->setMinimumWidth(200);
    return slider;
}

// A slider with its value shown beside it.
QWidget *withValue(QSlider *slider, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *value = new QLabel(row);
    // Room for four digits is reserved, so the slider keeps its width while the number grows or
    // shrinks.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label needs its first value set by hand, because valueChanged comes only when the value
    // changes.
    value->setNum(slider->value());
    QObject::connect(slider, &QSlider::valueChanged, value, qOverload<int>(&QLabel::setNum));
    layout->addWidget(slider);
    layout->addWidget(value);
    return row;
}

QWidget *inRow(std::initializer_list<QWidget *> widgets, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding a widget to the layout also makes it a child of `row`, whatever parent it was made
    // with.
    for (QWidget *w : widgets)
        layout->addWidget(w);
    return row;
}

const QString kOpenJTalkMissing =
    QStringLiteral("Open JTalk が入っていません（Debian のパッケージ open-jtalk と open-jtalk-mecab-naist-jdic）。");
const QString kNoVoiceFile = QStringLiteral(
    "Open JTalk の声のファイル（.htsvoice）がありません。「参照…」で選ぶか、使い方の「声を足す」を見てください。");
// Pairs of a label and a pattern, each string ended by a NUL and the whole list by one more. The
// NULs are added as QChar(0) so that they become part of the string.
const QString kVoiceFileFilter =
    QStringLiteral("HTS の声 (*.htsvoice)") + QChar(0) + QStringLiteral("*.htsvoice") + QChar(0)
    + QStringLiteral("すべてのファイル (*.*)") + QChar(0) + QStringLiteral("*.*") + QChar(0) + QChar(0);

} // namespace

VoiceDialog::VoiceDialog(QWidget *owner, const VoiceSettings &settings, const Choices &choices,
                         const std::vector<ReadingEntry> &dictionary, Hooks hooks)
    : QDialog(owner), m_choices(choices), m_hooks(std::move(hooks))
{
    using namespace VoiceLimits;
    auto *tabs = new QTabWidget(this);

    // 声
    auto *voicePage = new QWidget(tabs);
    m_voice = new QComboBox(voicePage);
    // voiceChanged() relies on this order: index 0 is eSpeak NG and index 1 is Open JTalk.
    // Automatic has no entry of its own; the box shows the voice it leads to.
    m_voice->addItem(QStringLiteral("eSpeak NG"), int(JapaneseVoice::ESpeak));
    m_voice->addItem(QStringLiteral("Open JTalk"), int(JapaneseVoice::OpenJTalk));
    m_voiceFile = new QComboBox(voicePage);
    m_voiceFile->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The list shows the bare file name but carries the full path as data. Lookups go by path, so
    // two files of the same name in different folders stay apart.
    for (const QString &path : choices.voices)
        m_voiceFile->addItem(QFileInfo(path).completeBaseName(), path);
    m_browse = new QPushButton(QStringLiteral("参照…"), voicePage);
    // Depends on the program alone, not on the list of files, so that a first voice file can be
    // added while the list is still empty.
    m_browse->setEnabled(choices.openJTalk);
    m_voiceNote = new QLabel(voicePage);
    m_voiceNote->setWordWrap(true);
    m_rate = makeSlider(kRateMin, kRateMax, voicePage);
    m_pitch = makeSlider(kPitchMin, kPitchMax, voicePage);
    m_volume = makeSlider(kVolumeMin, kVolumeMax, voicePage);
    m_english = new QCheckBox(QStringLiteral("英語の放送（「次は」の放送と始めの放送の後に英語で言う）"), voicePage);
    m_nextStop = new QLineEdit(voicePage);
    m_boundFor = new QLineEdit(voicePage);
    // The same limit as in clampVoiceSettings(), so a sentence typed here is not cut later.
    for (QLineEdit *edit : {m_nextStop, m_boundFor})
        edit->setMaxLength(kTemplateLength);
    m_nextStop->setToolTip(QStringLiteral("{name} が停留所の英語の名前になります"));
    m_boundFor->setToolTip(QStringLiteral("{destination} が行き先の英語の名前になります"));

    auto *form = new QFormLayout(voicePage);
    form->addRow(QStringLiteral("声："), m_voice);
    form->addRow(QStringLiteral("声のファイル："), inRow({m_voiceFile, m_browse}, voicePage));
    form->addRow(m_voiceNote);
    form->addRow(QStringLiteral("速さ："), withValue(m_rate, voicePage));
    form->addRow(QStringLiteral("高さ："), withValue(m_pitch, voicePage));
    form->addRow(QStringLiteral("音量："), withValue(m_volume, voicePage));
    form->addRow(m_english);
    form->addRow(QStringLiteral("次の停留所："), m_nextStop);
    form->addRow(QStringLiteral("行き先："), m_boundFor);
    tabs->addTab(voicePage, QStringLiteral("声"));

    // 読み方辞書
    auto *wordsPage = new QWidget(tabs);
    m_table = new QTableWidget(0, 2, wordsPage);
    m_table->setHorizontalHeaderLabels({QStringLiteral("語"), QStringLiteral("読み")});
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *add = new QPushButton(QStringLiteral("追加"), wordsPage);
    auto *remove = new QPushButton(QStringLiteral("削除"), wordsPage);
    auto *read = new QPushButton(QStringLiteral("読んでみる"), wordsPage);
    m_readingShown = new QLabel(wordsPage);
    m_readingShown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *explain = new QLabel(
        QStringLiteral("停留所の名前などを正しく読ませるための辞書です。読みはひらがなかカタカナで書きます。"
                       "系統の説明に読みのある停留所はその読みが先です。\nファイル：%1")
            .arg(QDir::toNativeSeparators(choices.dictionaryPath)),
        wordsPage);
    explain->setWordWrap(true);
    auto *wordsLayout = new QVBoxLayout(wordsPage);
    wordsLayout->addWidget(m_table);
    wordsLayout->addWidget(inRow({add, remove, read, m_readingShown}, wordsPage));
    wordsLayout->addWidget(explain);
    tabs->addTab(wordsPage, QStringLiteral("読み方辞書"));

    auto *buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults, this);
    QPushButton *test = buttons->addButton(QStringLiteral("テスト"), QDialogButtonBox::ActionRole);
    connect(test, &QPushButton::clicked, this, &VoiceDialog::testVoice);
    // Puts default values into the voice page only; the words in the table stay. Cancel does not
    // bring the old values back into the widgets.
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            [this] { setSettings(VoiceSettings{}); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, [this] { addWord(); });
    connect(remove, &QPushButton::clicked, this, &VoiceDialog::removeCurrentWord);
    connect(read, &QPushButton::clicked, this, &VoiceDialog::readCurrentWord);
    // markProblems() changes items itself, so it has to block the table's signals while it runs.
    connect(m_table, &QTableWidget::itemChanged, this, &VoiceDialog::markProblems);
    // activated comes only when the user picks an entry, not from setCurrentIndex(). With
    // currentIndexChanged, the index set in voiceChanged() would overwrite m_voiceChosen and
    // Automatic would be lost.
    connect(m_voice, &QComboBox::activated, this, [this] {
        m_voiceChosen = JapaneseVoice(m_voice->currentData().toInt());
        voiceChanged();
    });
    connect(m_english, &QCheckBox::toggled, this, [this](bool on) {
        m_nextStop->setEnabled(on);
        m_boundFor->setEnabled(on);
    });
    connect(m_browse, &QPushButton::clicked, this, [this] {
        const QString path = host().chooseFile(this, kVoiceFileFilter, QStringLiteral("Open JTalk の声のファイル"));
        // An empty path means that no file was chosen, so everything stays as it was.
        if (!path.isEmpty())
            addVoiceFile(path);
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);

    for (const ReadingEntry &entry : dictionary)
        addWord(entry.word, entry.reading);
    // Comes last because it fills widgets made above and ends in voiceChanged(), which sets the
    // note and what can be chosen.
    setSettings(settings);
}

void VoiceDialog::setSettings(const VoiceSettings &settings)
{
    const VoiceSettings s = clampVoiceSettings(settings);
    m_rate->setValue(s.rate);
    m_pitch->setValue(s.pitch);
    m_volume->setValue(s.volume);
    m_english->setChecked(s.english);
    // Set directly as well, because toggled is not sent when the check box already has this state,
    // as with English off in a new dialog.
    m_nextStop->setEnabled(s.english);
    m_boundFor->setEnabled(s.english);
    m_nextStop->setText(s.nextStop);
    m_boundFor->setText(s.boundFor);
    m_voiceChosen = s.voice;
    // A saved voice file outside the installed ones is added to the list, but only if it still is
    // a voice file. The findData() check keeps it from being listed twice when the settings are
    // set again.
    if (!s.htsVoice.isEmpty() && OpenJTalk::isVoiceFile(s.htsVoice) && m_voiceFile->findData(s.htsVoice) < 0)
        m_voiceFile->addItem(QFileInfo(s.htsVoice).completeBaseName(), s.htsVoice);
    const int file = m_voiceFile->findData(s.htsVoice);
    // An empty or unknown path selects the first file, and settings() then returns that file's
    // path. With no files the index is -1, which means no selection.
    m_voiceFile->setCurrentIndex(file >= 0 ? file : (m_voiceFile->count() > 0 ? 0 : -1));
    voiceChanged();
}

// Brings the voice box, the file box and the note in line with m_voiceChosen and what is
// installed. It reads m_voiceChosen but does not change it, so a wish for Open JTalk outlasts a
// time when it cannot speak.
void VoiceDialog::voiceChanged()
{
    const bool usable = m_choices.openJTalk && m_voiceFile->count() > 0;
    // Open JTalk can be chosen only where it can speak.
    if (auto *model = qobject_cast<QStandardItemModel *>(m_voice->model()))
        model->item(1)->setEnabled(usable);
    // Automatic counts as Open JTalk here whenever that is usable. For example, Automatic with one
    // voice file shows index 1, and with no voice file index 0.
    const bool openJTalk = usable && m_voiceChosen != JapaneseVoice::ESpeak;
    m_voice->setCurrentIndex(openJTalk ? 1 : 0);
    m_voiceFile->setEnabled(openJTalk);
    // The missing program is reported before the missing file, since a voice file alone would not
    // help. With neither missing the text is empty and the label is hidden.
    m_voiceNote->setText(!m_choices.openJTalk ? kOpenJTalkMissing : (usable ? QString() : kNoVoiceFile));
    m_voiceNote->setVisible(!m_voiceNote->text().isEmpty());
}

void VoiceDialog::addVoiceFile(const QString &path)
{
    if (!OpenJTalk::isVoiceFile(path)) {
        host().messageBox(this, QStringLiteral("「%1」は Open JTalk の声のファイル（.htsvoice）ではありません。")
                                    .arg(QDir::toNativeSeparators(path)),
                          Host::Buttons::Ok, Host::Icon::Warning);
        return;
    }
    // A file that is already listed is selected again instead of being added twice.
    int index = m_voiceFile->findData(path);
    if (index < 0) {
        m_voiceFile->addItem(QFileInfo(path).completeBaseName(), path);
        index = m_voiceFile->count() - 1;
    }
    m_voiceFile->setCurrentIndex(index);
    // Picking a file also picks Open JTalk, even if eSpeak NG was chosen before. This has to be
    // set before voiceChanged(), which would otherwise leave the file box disabled.
    m_voiceChosen = JapaneseVoice::OpenJTalk;
    voiceChanged();
}

VoiceSettings VoiceDialog::settings() const
{
    VoiceSettings s;
    s.rate = m_rate->value();
    s.pitch = m_pitch->value();
    s.volume = m_volume->value();
    // Taken from m_voiceChosen and not from the box, which cannot show Automatic. A dialog opened
    // with Automatic and accepted untouched therefore returns Automatic.
    s.voice = m_voiceChosen;
    // With no file selected the data is an invalid QVariant, which becomes an empty string.
    s.htsVoice = m_voiceFile->currentData().toString();
    s.english = m_english->isChecked();
    s.nextStop = m_nextStop->text();
    s.boundFor = m_boundFor->text();
    return clampVoiceSettings(s);
}

std::vector<ReadingEntry> VoiceDialog::dictionary() const
{
    std::vector<ReadingEntry> out;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        // item() returns null for a cell that was never given an item, so both are checked before
        // use.
        const QTableWidgetItem *word = m_table->item(row, 0);
        const QTableWidgetItem *reading = m_table->item(row, 1);
        ReadingEntry entry{word ? word->text().trimmed() : QString(), reading ? reading->text().trimmed() : QString()};
        // Only rows with both cells blank are dropped. A half-filled row is returned too, so the
        // caller has to expect entries with an empty word or reading.
        if (!entry.word.isEmpty() || !entry.reading.isEmpty())
            out.push_back(std::move(entry));
    }
    return out;
}

void VoiceDialog::addWord(const QString &word, const QString &reading)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, 0, new QTableWidgetItem(word));
    m_table->setItem(row, 1, new QTableWidgetItem(reading));
    // Makes the new row the current one, which is the row that the remove and read buttons act on.
    m_table->setCurrentCell(row, 0);
    markProblems();
}

void VoiceDialog::removeCurrentWord()
{
    // currentRow() is -1 when no cell is current, for instance in an empty table.
    if (m_table->currentRow() >= 0)
        m_table->removeRow(m_table->currentRow());
}

void VoiceDialog::markProblems()
{
    // Setting a tooltip or background makes the table send itemChanged, which is connected to this
    // method; without the blocker it would call itself again. Only the table widget's own signals
    // are held back, so the view still hears from its model and repaints.
    const QSignalBlocker quiet(m_table);
    for (int row = 0; row < m_table->rowCount(); ++row) {
        QTableWidgetItem *word = m_table->item(row, 0);
        QTableWidgetItem *reading = m_table->item(row, 1);
        if (!word || !reading)
            continue;
        const ReadingEntry entry{word->text(), reading->text()};
        // A row just added is still blank and is not marked; dictionary() leaves such rows out
        // anyway.
        const bool blank = entry.word.trimmed().isEmpty() && entry.reading.trimmed().isEmpty();
        const QString problem = blank ? QString() : ReadingDictionary::problem(entry);
        for (QTableWidgetItem *item : {word, reading}) {
            // Both branches write, so a row that has been put right loses its old tooltip and
            // colour.
            item->setToolTip(problem.isEmpty() ? QString() : problem + QStringLiteral("（この行は使われません）"));
            item->setBackground(problem.isEmpty() ? QBrush() : QBrush(QColor(255, 224, 224)));
        }
    }
}

void VoiceDialog::testVoice()
{
    if (m_hooks.trial)
        m_hooks.trial(settings(), dictionary());
}

void VoiceDialog::readCurrentWord()
{
    const int row = m_table->currentRow();
    const QTableWidgetItem *word = row >= 0 ? m_table->item(row, 0) : nullptr;
    // Without a current row, a word or a hook nothing happens, and the label keeps what it showed
    // before.
    if (!word || word->text().trimmed().isEmpty() || !m_hooks.readAloud)
        return;
    // The table's present contents go along with the word, so a reading just typed can be tried
    // before the dialog is accepted.
    m_readingShown->setText(QStringLiteral("読み：")
                            + m_hooks.readAloud(word->text().trimmed(), settings(), dictionary()));
}

QString VoiceDialog::readingShown() const
{
    return m_readingShown->text();
}

QString VoiceDialog::sampleText()
{
    return QStringLiteral("次は、市役所前です。");
}
