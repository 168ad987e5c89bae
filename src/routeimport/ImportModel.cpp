/*
 * Turns a GTFS feed into a table of stop patterns the user can check and number, and writes the
 * checked ones as routes. Feed reads, previews and imports go through run(), which does the slow
 * half on a worker thread and gets back a closure that finishJob() calls on the model's own
 * thread; the rows change there or in direct calls, not on the worker. While m_thread is set no
 * second job starts; a preview asked for then waits in m_previewDue. Rows hold indices into
 * m_batch's listing, so takeListing() replaces rows and batch together.
 */
#include "routeimport/ImportModel.h"

#include "boardmodel/BoardModels.h"
#include "fare/RouteDescription.h"
#include "fare/RouteFiles.h"
#include "fare/RouteStore.h"
#include "gtfs/FeedRoutes.h"
#include "gtfs/GtfsFeed.h"
#include "gtfs/RouteNumbers.h"
#include "platform/AppError.h"
#include "platform/Cp932.h"
#include "platform/Host.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QThread>

#include <utility>

namespace {

const QString kListSeparator = QStringLiteral("、");

} // namespace

// Both start from the same folders. setFolders() later changes m_folders alone, and reportImport()
// compares the two to tell whether the routes went where the board looks.
ImportModel::ImportModel(const ImportWork::Folders &folders, QObject *parent)
    : QAbstractTableModel(parent), m_folders(folders), m_boardFolders(folders)
{
}

ImportModel::~ImportModel()
{
    // The worker uses this object, so the thread must end before the members go. Only the import
    // steps are given m_cancel; a feed read or a preview is waited for until it ends by itself.
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

void ImportModel::warn(const QString &text)
{
    host().messageBox(m_owner, text, Host::Buttons::Ok, Host::Icon::Warning);
}

// `work` runs on the worker and returns what is left to do on this thread. That closure travels in
// a shared holder, kept alive by both the thread and the finished handler. No job may be running
// when this is called, since m_thread is overwritten.
void ImportModel::run(std::function<std::function<void()>()> work)
{
    // Cleared for each job, so a cancel() meant for the one before does not stop this one. That is
    // why importMade() looks at the flag before it calls run() again.
    m_cancel = false;
    auto done = std::make_shared<std::function<void()>>();
    m_thread = QThread::create([work = std::move(work), done] { *done = work(); });
    QThread *thread = m_thread;
    // The signal is emitted on the worker; `this` as context queues the call to this object's
    // thread. The comparison lets through only the job that is still the current one.
    connect(thread, &QThread::finished, this, [this, thread, done] {
        if (m_thread == thread)
            finishJob(*done);
    });
    thread->start();
    emit busyChanged(true);
}

void ImportModel::finishJob(const std::function<void()> &done)
{
    // The signal comes shortly before the thread has really ended, so wait for that before letting
    // go of its object.
    m_thread->wait();
    m_thread->deleteLater();
    // Cleared before `done`, which may call run() itself, as importMade() does for the routes held
    // back.
    m_thread = nullptr;
    if (done)
        done();
    // `done` may have started the next step of its job.
    if (m_thread)
        return;
    // Reached only when no further step was started: an import in two steps reports idle once, and
    // a waiting preview starts after both.
    emit busyChanged(false);
    // The slot is emptied before the request, so the preview started here does not ask for the
    // same row again when it ends.
    if (m_previewDue >= 0)
        requestPreview(std::exchange(m_previewDue, -1));
}

void ImportModel::waitForWork()
{
    // Loops because delivering one job's end may start another, such as an import's second step or
    // a waiting preview. Must be called on this object's thread, whose queued calls it delivers.
    while (m_thread) {
        QThread *thread = m_thread;
        thread->wait();
        // The worker's end is announced by a queued call: deliver it now, with the progress
        // it reported before it, in the order they came.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        if (m_thread == thread)
            break; // not delivered (no event loop for this object): leave it to the loop
    }
}

bool ImportModel::checkFolders(const ImportWork::Folders &folders)
{
    // Stops at the first folder that cannot be written, fare before tape, so at most one message
    // is shown.
    for (const QString &folder : {folders.fare, folders.tape})
        if (const std::optional<QString> why = RouteStore::unwritableFolder(folder)) {
            warn(QStringLiteral("取り込み先のフォルダーに書けません。\r\n\r\n") + *why);
            return false;
        }
    return true;
}

bool ImportModel::setFolders(const ImportWork::Folders &folders)
{
    if (isBusy() || !checkFolders(folders))
        return false;
    m_folders = folders;
    // The numbers already taken are read from the fare folder, so another folder can change the
    // proposals.
    proposeNumbers();
    return true;
}

// ---- the listing -------------------------------------------------------------------

void ImportModel::readFeed(const QString &path, const GtfsImport::ServiceDay &day, bool keep)
{
    run([this, path, day, keep]() -> std::function<void()> {
        try {
            // Shared, because the closure holding it is kept in a std::function, which must be
            // copyable. Previews and imports later hold the same batch.
            auto batch = std::make_shared<GtfsImport::Batch>(std::make_unique<GtfsFeed>(path), day);
            const bool noFareTables = GtfsImport::hasNoFareTables(batch->feed());
            return [this, path, batch, noFareTables, keep] {
                // The path and the rows change only after a read that succeeded; on an AppError
                // the table keeps the feed it had.
                m_feedPath = path;
                takeListing(batch, noFareTables, keep);
            };
        } catch (const AppError &error) {
            return [this, text = error.description()] {
                warn(QStringLiteral("フィードを読めません。\r\n\r\n") + text);
            };
        }
    });
}

void ImportModel::openFeed(const QString &path)
{
    if (isBusy() || path.isEmpty())
        return;
    // Nothing is kept from the feed before: its rows start unchecked, even where route and stops
    // are the same.
    readFeed(path, m_day, false);
}

bool ImportModel::setServiceDay(const GtfsImport::ServiceDay &day)
{
    if (isBusy())
        return false;
    // The same day again succeeds without reading anything. With no feed open the day is just
    // stored, for openFeed() to use.
    const bool changed = !(day == m_day);
    m_day = day;
    if (changed && m_batch)
        readFeed(m_feedPath, day, true);
    return true;
}

void ImportModel::takeListing(const std::shared_ptr<GtfsImport::Batch> &batch, bool noFareTables, bool keep)
{
    // Copied before m_rows is cleared. For a new feed it stays empty, and each lookup below gives
    // a default row.
    QHash<QByteArray, Row> kept;
    if (keep)
        for (const Row &row : std::as_const(m_rows))
            kept.insert(row.key, row);
    beginResetModel();
    // A row waiting for its preview is a position in the old table, which may be another pattern
    // in the new one.
    m_previewDue = -1;
    m_batch = batch;
    m_noFareTables = noFareTables;
    m_rows.clear();
    const QList<GtfsImport::Route> &routes = batch->listing().routes;
    for (int r = 0; r < routes.size(); ++r)
        for (int p = 0; p < routes[r].patterns.size(); ++p) {
            // A digest of its route and stops: a row keeps a few bytes of them, however long.
            const QByteArray key = QCryptographicHash::hash(
                (routes[r].id + u'\n' + routes[r].patterns[p].stopIds.join(u'\n')).toUtf8(), QCryptographicHash::Sha1);
            // The whole row comes back, its last warnings included. Its indices must then be set
            // anew, because the same pattern may have moved in the new listing, say from route 2
            // to route 4.
            Row row = kept.value(key);
            row.route = r;
            row.pattern = p;
            row.key = key;
            m_rows.append(row);
        }
    endResetModel();
    emit feedOpened();
}

void ImportModel::setKeepPlatforms(bool keep)
{
    if (keep == m_keepPlatforms)
        return;
    m_keepPlatforms = keep;
    // First and Last stand side by side in the enum and are the columns built by shownStop(). An
    // empty table is left out because it has no last row to name.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, First), index(int(m_rows.size()) - 1, Last));
}

QString ImportModel::shownStop(const QString &stopId) const
{
    return GtfsImport::boardName(GtfsImport::stopName(listing(), stopId), m_keepPlatforms);
}

int ImportModel::tripsShown(const GtfsImport::Pattern &pattern) const
{
    return m_day.kind == GtfsImport::ServiceDay::Kind::Any ? int(pattern.tripIds.size()) : pattern.tripsOnDay;
}

QString ImportModel::boardNote(const Row &row) const
{
    const int tickets = int(patternOf(row).stopIds.size());
    const int cells = BoardModels::standard().cells();
    // Each stop counts as one ticket. A pattern with exactly as many stops as the board has cells
    // still fits and gets no sentence.
    if (tickets <= cells)
        return {};
    const QString models = BoardModels::builtInShowing(tickets);
    return QStringLiteral("整理券が %1 あります。標準の盤に出るのは整理券 1〜%2 の運賃だけです。%3")
        .arg(tickets)
        .arg(cells)
        .arg(models.isEmpty() ? QStringLiteral("全部を出す盤の型はありません。")
                              : QStringLiteral("全部の整理券が出る盤の型: ") + models);
}

QStringList ImportModel::warnings(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const Row &r = m_rows[row];
    // An import's warnings take the place of the board note. If the last import gave none, the
    // list is empty and the note shows again.
    if (!r.warnings.isEmpty())
        return r.warnings;
    const QString note = boardNote(r);
    return note.isEmpty() ? QStringList() : QStringList{note};
}

QStringList ImportModel::boardNotes() const
{
    QStringList notes;
    for (const Row &row : m_rows) {
        if (!row.checked)
            continue;
        const QString note = boardNote(row);
        if (!note.isEmpty())
            notes << QStringLiteral("系統 %1（%2）: ").arg(row.number).arg(GtfsImport::routeName(routeOf(row))) + note;
    }
    return notes;
}

// ---- numbers and edits ---------------------------------------------------------------

QList<int> ImportModel::checkedRows() const
{
    QList<int> rows;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].checked)
            rows << i;
    return rows;
}

QList<ImportWork::Choice> ImportModel::choices() const
{
    // Entry i belongs to checkedRows()[i], and startImport() pairs the two lists by position. The
    // edits are copied, so typing during an import does not change what it writes.
    QList<ImportWork::Choice> chosen;
    for (const int i : checkedRows()) {
        const Row &row = m_rows[i];
        // Rows count patterns from 0 and ImportWork from 1: pattern 0 is passed as 1.
        chosen.append({routeOf(row).id, row.pattern + 1, row.number, row.edits});
    }
    return chosen;
}

// Typed numbers are gathered over the whole table before anything is proposed: with 12 typed in
// the last row, 12 is already in `taken` when the first row gets its proposal. The other checked
// rows are proposed afresh on each call, so a number shown earlier may change.
void ImportModel::proposeNumbers()
{
    if (m_rows.isEmpty())
        return;
    QSet<int> taken = FeedRoutes::takenNumbers(m_folders.fare, false);
    QStringList shortNames;
    QList<int> open; // the checked rows whose number is to be proposed
    for (int i = 0; i < m_rows.size(); ++i) {
        Row &row = m_rows[i];
        if (!row.checked)
            continue;
        if (row.edited) {
            taken.insert(row.number);
            continue;
        }
        open << i;
        shortNames << routeOf(row).shortName;
    }
    // shortNames and `open` grew together, so numbers[i] answers shortNames[i] and goes to row
    // open[i].
    const QList<int> numbers = RouteNumbers::propose(shortNames, taken);
    for (int i = 0; i < open.size(); ++i)
        m_rows[open[i]].number = numbers[i];
    // Unchecking forgets a typed number, and checking the row again starts from a proposal. The
    // names and readings in `edits` stay.
    for (Row &row : m_rows)
        if (!row.checked) {
            row.number = 0;
            row.edited = false;
        }
    emit dataChanged(index(0, Number), index(int(m_rows.size()) - 1, Number));
}

QString ImportModel::cleanedEdit(const QString &text)
{
    return oneLineText(text);
}

QString ImportModel::firstLines(const QStringList &lines, int count)
{
    // With 15 lines and a count of 12, the result is 12 lines and a thirteenth, 「…ほか 3 件」. Exactly
    // 12 lines come back whole.
    if (lines.size() <= count)
        return lines.join(u'\n');
    return lines.mid(0, count).join(u'\n') + QStringLiteral("\n…ほか %1 件").arg(lines.size() - count);
}

bool ImportModel::setStopText(int row, int stop, const QString &text, bool isName)
{
    if (row < 0 || row >= m_rows.size() || stop < 0 || stop >= patternOf(m_rows[row]).stopIds.size())
        return false;
    // The checks below look at the cleaned text, since that is what is stored. An empty reading is
    // accepted, an empty name is not; after a refusal an earlier edit of the stop stays.
    const QString cleaned = cleanedEdit(text);
    if (isName && cleaned.isEmpty()) {
        warn(QStringLiteral("停留所名を空にはできません。"));
        return false;
    }
    // `bad` is the position of the first character without a CP932 form, negative when there is
    // none. codePointLength() keeps a surrogate pair whole in the message.
    if (const qsizetype bad = Cp932::firstUnencodable(cleaned); bad >= 0) {
        warn(QStringLiteral("「%1」の「%2」は運賃データと放送用データに書けない文字です。")
                 .arg(cleaned, cleaned.mid(bad, Cp932::codePointLength(cleaned, bad))));
        return false;
    }
    ImportWork::StopEdits &edits = m_rows[row].edits;
    (isName ? edits.names : edits.readings).insert(stop, cleaned);
    return true;
}

bool ImportModel::setStopName(int row, int stop, const QString &name)
{
    return setStopText(row, stop, name, true);
}

bool ImportModel::setStopReading(int row, int stop, const QString &reading)
{
    return setStopText(row, stop, reading, false);
}

// ---- import ----------------------------------------------------------------------------

GtfsImport::Request ImportModel::importOptions(bool withoutFares) const
{
    // Built on the model's thread and captured by the caller, so the worker reads neither m_day
    // nor m_keepPlatforms while they may change.
    GtfsImport::Request options;
    options.service = m_day;
    options.keepPlatforms = m_keepPlatforms;
    options.withoutFares = withoutFares;
    return options;
}

bool ImportModel::startImport()
{
    // The checks and the questions about the whole import come before run(), so a refusal or any
    // answer but Yes returns with no job started.
    if (isBusy())
        return false;
    const QList<int> rows = checkedRows();
    if (rows.isEmpty()) {
        warn(QStringLiteral("取り込む系統にチェックを付けてください。"));
        return false;
    }
    if (!checkFolders(m_folders))
        return false;
    const QList<ImportWork::Choice> chosen = choices();
    QStringList missing, existing;
    QByteArrayList keys;
    for (int i = 0; i < chosen.size(); ++i) {
        const ImportWork::Choice &choice = chosen[i];
        // The report finds the rows again by key, so it does not depend on their positions.
        keys << m_rows[rows[i]].key;
        if (choice.number <= 0)
            missing << choice.routeId;
        // Number 12, say, gives three paths: the fare file, the tape file in its own folder, and
        // the description beside the fare file. One that exists is enough to ask. A row without a
        // number is left out, being reported as missing.
        const QString number = QString::number(choice.number);
        for (const QString &path : {QDir(m_folders.fare).filePath(fareFileName(QString(), number)),
                                    QDir(m_folders.tape).filePath(tapeFileName(QString(), number)),
                                    QDir(m_folders.fare).filePath(routeDescriptionFileName(QString(), number))})
            if (choice.number > 0 && QFileInfo::exists(path))
                existing << path;
    }
    if (!missing.isEmpty()) {
        warn(QStringLiteral("系統番号のない路線があります: ") + missing.join(kListSeparator));
        return false;
    }
    if (!existing.isEmpty()
        && host().messageBox(m_owner,
                             QStringLiteral("次のファイルはもうあります。新しい系統で置き換えますか？\r\n\r\n")
                                 + existing.join(QStringLiteral("\r\n")),
                             Host::Buttons::YesNo, Host::Icon::Question)
               != Host::Answer::Yes)
        return false;
    if (m_noFareTables
        && host().messageBox(m_owner,
                             QStringLiteral("このフィードには運賃のファイル（fare_attributes.txt と fare_rules.txt）が"
                                            "ありません。運賃を空けたまま取り込みますか？"),
                             Host::Buttons::YesNo, Host::Icon::Question)
               != Host::Answer::Yes)
        return false;

    // The user who agreed to blank fares is not asked again for each route.
    const bool holdNoFare = !m_noFareTables;
    const int count = int(chosen.size());
    // The worker gets copies and a shared hold on the batch. Of this object it touches only
    // m_cancel, which is atomic, and the importing() signal.
    run([this, batch = m_batch, chosen, keys, count, holdNoFare, folders = m_folders,
         options = importOptions(m_noFareTables)]() -> std::function<void()> {
        ImportWork::Outcome outcome = ImportWork::importRoutes(
            *batch, chosen, folders, options, holdNoFare, m_cancel, [&](int i) {
                emit importing(i, count, chosen[i].routeId);
            });
        return [this, outcome = std::move(outcome), keys, count] { importMade(outcome, keys, count); };
    });
    return true;
}

void ImportModel::importMade(ImportWork::Outcome outcome, const QByteArrayList &keys, int count)
{
    QList<ImportWork::Held> wanted;
    QStringList declined;
    // A cancelled import asks nothing: its held routes are dropped and not listed as declined. The
    // flag is checked as well because cancel() may come after the worker has finished.
    if (!outcome.cancelled && !m_cancel)
        for (ImportWork::Held &held : outcome.held) {
            const QString name = held.route.description.name;
            const Host::Answer answer = host().messageBox(
                m_owner,
                QStringLiteral("系統 %1（%2）には、フィードに運賃がひとつもありません。運賃を空けたまま作りますか？")
                    .arg(held.route.number, name.isEmpty() ? held.route.description.feedRouteId : name),
                Host::Buttons::YesNo, Host::Icon::Question);
            if (answer == Host::Answer::Yes)
                wanted.append(std::move(held));
            else
                declined << held.route.number;
        }
    // The wanted routes have been moved out; what remains is emptied entries and routes not to be
    // written.
    outcome.held.clear();
    if (wanted.isEmpty()) {
        reportImport(outcome, keys, count, declined);
        return;
    }
    // The second job of the same import. The lambda is mutable so that writeHeld() can be handed
    // the captured outcome itself, which is then the one reported.
    run([this, outcome = std::move(outcome), wanted = std::move(wanted), keys, count, declined,
         folders = m_folders]() mutable -> std::function<void()> {
        ImportWork::writeHeld(wanted, folders, m_cancel, outcome);
        return [this, outcome = std::move(outcome), keys, count, declined] {
            reportImport(outcome, keys, count, declined);
        };
    });
}

void ImportModel::reportImport(const ImportWork::Outcome &outcome, const QByteArrayList &keys, int count,
                               const QStringList &declined)
{
    QHash<QByteArray, int> rowOfKey;
    for (int i = 0; i < m_rows.size(); ++i)
        rowOfKey.insert(m_rows[i].key, i);
    QStringList lines;
    int warned = 0;
    for (const ImportWork::Made &made : outcome.made) {
        // made.choice is a position in the chosen routes and so in `keys`. A key that no row has
        // is passed over, but its warnings still reach `lines`.
        if (const auto row = rowOfKey.constFind(keys.value(made.choice)); row != rowOfKey.cend())
            m_rows[*row].warnings = made.warnings;
        for (const QString &warning : made.warnings)
            lines << QStringLiteral("系統 %1（%2）: %3").arg(made.number, made.name, warning);
        // Counts routes, not warnings: a route with three warnings adds 1.
        warned += made.warnings.isEmpty() ? 0 : 1;
    }
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, Mark), index(int(m_rows.size()) - 1, Mark));

    QString summary = QStringLiteral("%1 系統のうち %2 系統を作りました。").arg(count).arg(outcome.made.size());
    if (outcome.cancelled)
        summary += QStringLiteral("（中止しました）");
    if (!declined.isEmpty())
        summary += QStringLiteral("運賃のない %1 系統（系統 %2）は作りませんでした。")
                       .arg(declined.size())
                       .arg(declined.join(kListSeparator));
    if (warned > 0)
        summary += QStringLiteral("%1 系統に注意があります。").arg(warned);
    // The window may write elsewhere than the board reads: say where the routes went.
    const auto same = [](const QString &a, const QString &b) { return QDir(a).absolutePath() == QDir(b).absolutePath(); };
    // Compared as absolute paths, so a relative spelling or a trailing slash makes no difference.
    // Nothing is said when no route was made.
    if (!outcome.made.isEmpty()
        && (!same(m_folders.fare, m_boardFolders.fare) || !same(m_folders.tape, m_boardFolders.tape)))
        summary += QStringLiteral("盤で使うには、オプションの運賃データと放送用データのフォルダーを %1、%2 にしてください。")
                       .arg(QDir::toNativeSeparators(m_folders.fare), QDir::toNativeSeparators(m_folders.tape));
    lines = outcome.notices + lines;
    if (!outcome.refusals.isEmpty())
        warn(QStringLiteral("取り込めなかった系統があります。\r\n\r\n") + outcome.refusals.join(QStringLiteral("\r\n")));
    emit importDone(summary, lines);
}

// ---- preview ---------------------------------------------------------------------------

void ImportModel::requestPreview(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    if (isBusy()) {
        // finishJob() comes back here with this row; takeListing() drops it if the table is
        // replaced first.
        m_previewDue = row;
        return;
    }
    const QString routeId = routeOf(m_rows[row]).id;
    const int pattern = m_rows[row].pattern + 1;
    // A feed without fare tables is shown with blank fares, as it would be imported.
    run([this, batch = m_batch, routeId, pattern, row, options = importOptions(m_noFareTables),
         edits = m_rows[row].edits]() -> std::function<void()> {
        const ImportWork::Preview preview = ImportWork::preview(*batch, routeId, pattern, options, edits);
        return [this, preview, row, batch] {
            // `row` is a position in the table of the captured batch, so the result is dropped
            // once another batch is in place. Holding the batch also keeps its address from being
            // reused, which makes the comparison reliable.
            if (batch == m_batch) // not a feed (or day) left since
                emit previewReady(row, preview);
        };
    });
}

// ---- the table -------------------------------------------------------------------------

QString ImportModel::searchText(int row) const
{
    // `row` must be valid and its pattern must have at least one stop. The stop names are taken
    // without boardName(), so a search does not depend on the platform setting.
    const Row &r = m_rows[row];
    const GtfsImport::Pattern &pattern = patternOf(r);
    return routeOf(r).id + u' ' + GtfsImport::routeName(routeOf(r)) + u' '
        + GtfsImport::stopName(listing(), pattern.stopIds.first()) + u' '
        + GtfsImport::stopName(listing(), pattern.stopIds.last()) + u' ' + pattern.headsign;
}

int ImportModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ImportModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ImportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::ToolTipRole && section == Mark)
        return QStringLiteral("注意のある系統（マウスを重ねると内容が出ます）");
    if (role != Qt::DisplayRole)
        return {};
    // In the order of the Column enum; the two must change together. value() gives an empty string
    // for a section past the end.
    static const QStringList captions = {
        QStringLiteral("系統番号"), QStringLiteral("注意"), QStringLiteral("路線"), QStringLiteral("停車順"),
        QStringLiteral("方向"),     QStringLiteral("行先"), QStringLiteral("始発"), QStringLiteral("終点"),
        QStringLiteral("停留所"),   QStringLiteral("便"),   QStringLiteral("運行日")};
    return captions.value(section);
}

QVariant ImportModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows[index.row()];
    const GtfsImport::Route &route = routeOf(row);
    const GtfsImport::Pattern &pattern = patternOf(row);
    if (role == Qt::CheckStateRole && index.column() == Number)
        return row.checked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::ToolTipRole && index.column() == Mark) {
        const QStringList list = warnings(index.row());
        return list.isEmpty() ? QVariant() : QVariant(firstLines(list, 12));
    }
    // Display and edit share the values below, so the number's editor opens with the text of its
    // cell.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case Number:
        return row.checked && row.number > 0 ? QString::number(row.number) : QString();
    case Mark:
        return warnings(index.row()).isEmpty() ? QString() : QStringLiteral("⚠");
    case Route: {
        const QString name = GtfsImport::routeName(route);
        return name.isEmpty() ? route.id : QStringLiteral("%1（%2）").arg(name, route.id);
    }
    case Pattern:
        // The first of a route's three patterns reads 「1 / 3」.
        return QStringLiteral("%1 / %2").arg(row.pattern + 1).arg(route.patterns.size());
    case Direction:
        return pattern.direction;
    case Headsign:
        return pattern.headsign;
    case First:
        return shownStop(pattern.stopIds.first());
    case Last:
        return shownStop(pattern.stopIds.last());
    case Stops:
        // Returned as a number, like the trips, so that a sorting view can put 9 before 10.
        return int(pattern.stopIds.size());
    case Trips:
        return tripsShown(pattern);
    case Days:
        return pattern.serviceDays;
    default:
        return {};
    }
}

Qt::ItemFlags ImportModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Set for unchecked rows too; setData() refuses a number until the row is checked.
    if (index.column() == Number)
        flags |= Qt::ItemIsUserCheckable | Qt::ItemIsEditable;
    return flags;
}

bool ImportModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Refused while a job runs, so the checks and numbers stay as they were when an import
    // started.
    if (!index.isValid() || index.column() != Number || index.row() >= m_rows.size() || isBusy())
        return false;
    Row &row = m_rows[index.row()];
    if (role == Qt::CheckStateRole) {
        row.checked = value.toInt() == Qt::Checked;
        // One check may renumber other rows whose number was not typed. This call also emits the
        // dataChanged that setData() owes its views.
        proposeNumbers();
        return true;
    }
    if (role != Qt::EditRole || !row.checked)
        return false;
    const int number = RouteNumbers::fromShortName(value.toString());
    if (number <= 0) {
        warn(QStringLiteral("「%1」は 1〜%2 の系統番号ではありません。").arg(value.toString()).arg(RouteNumbers::kMax));
        return false;
    }
    // A number merely proposed for another checked row counts as used too. Files already stored
    // under the number are not looked at here; startImport() asks about those.
    for (const Row &other : std::as_const(m_rows))
        if (&other != &row && other.checked && other.number == number) {
            warn(QStringLiteral("系統番号 %1 はほかの路線に付けてあります。").arg(number));
            return false;
        }
    row.number = number;
    // Set before proposeNumbers(), which would otherwise replace the typed number with a proposal.
    row.edited = true;
    proposeNumbers();
    return true;
}
