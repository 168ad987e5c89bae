#include "routeimport/ImportModel.h"

#include "fare/RouteFiles.h"
#include "gtfs/FeedRoutes.h"
#include "gtfs/GtfsFeed.h"
#include "gtfs/RouteNumbers.h"
#include "platform/AppError.h"
#include "platform/Host.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <utility>

ImportModel::ImportModel(const ImportWork::Folders &folders, QObject *parent)
    : QAbstractTableModel(parent), m_folders(folders)
{
}

ImportModel::~ImportModel()
{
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

void ImportModel::run(std::function<std::function<void()>()> work)
{
    m_cancel = false;
    auto done = std::make_shared<std::function<void()>>();
    m_thread = QThread::create([work = std::move(work), done] { *done = work(); });
    QThread *thread = m_thread;
    connect(thread, &QThread::finished, this, [this, thread, done] {
        if (m_thread == thread)
            finishJob(*done);
    });
    thread->start();
    emit busyChanged(true);
}

void ImportModel::finishJob(const std::function<void()> &done)
{
    m_thread->wait();
    m_thread->deleteLater();
    m_thread = nullptr;
    if (done)
        done();
    emit busyChanged(false);
    if (m_previewDue >= 0)
        requestPreview(std::exchange(m_previewDue, -1));
}

void ImportModel::waitForWork()
{
    if (!m_thread)
        return;
    m_thread->wait();
    // The worker's end is announced by a queued call: deliver it now.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void ImportModel::openFeed(const QString &path)
{
    if (isBusy() || path.isEmpty())
        return;
    run([this, path]() -> std::function<void()> {
        try {
            auto batch = std::make_shared<GtfsImport::Batch>(std::make_unique<GtfsFeed>(path));
            return [this, path, batch] {
                beginResetModel();
                m_previewDue = -1;
                m_feedPath = path;
                m_batch = batch;
                m_rows.clear();
                const QList<GtfsImport::Route> &routes = batch->listing().routes;
                for (int r = 0; r < routes.size(); ++r)
                    for (int p = 0; p < routes[r].patterns.size(); ++p)
                        m_rows.append(Row{r, p});
                endResetModel();
                emit feedOpened();
            };
        } catch (const AppError &error) {
            return [this, text = error.description()] {
                warn(QStringLiteral("フィードを読めません。\r\n\r\n") + text);
            };
        }
    });
}

QList<ImportWork::Choice> ImportModel::choices() const
{
    QList<ImportWork::Choice> chosen;
    for (const Row &row : m_rows)
        if (row.checked)
            chosen.append({routeOf(row).id, row.pattern + 1, row.number});
    return chosen;
}

void ImportModel::proposeNumbers()
{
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
    const QList<int> numbers = RouteNumbers::propose(shortNames, taken);
    for (int i = 0; i < open.size(); ++i)
        m_rows[open[i]].number = numbers[i];
    for (Row &row : m_rows)
        if (!row.checked) {
            row.number = 0;
            row.edited = false;
        }
    emit dataChanged(index(0, Number), index(int(m_rows.size()) - 1, Number));
}

bool ImportModel::startImport()
{
    if (isBusy())
        return false;
    const QList<ImportWork::Choice> chosen = choices();
    if (chosen.isEmpty()) {
        warn(QStringLiteral("取り込む系統にチェックを付けてください。"));
        return false;
    }
    QStringList missing, existing;
    for (const ImportWork::Choice &choice : chosen) {
        if (choice.number <= 0)
            missing << choice.routeId;
        const QString number = QString::number(choice.number);
        for (const QString &path : {QDir(m_folders.fare).filePath(fareFileName(QString(), number)),
                                    QDir(m_folders.tape).filePath(tapeFileName(QString(), number)),
                                    QDir(m_folders.fare).filePath(routeDescriptionFileName(QString(), number))})
            if (choice.number > 0 && QFileInfo::exists(path))
                existing << path;
    }
    if (!missing.isEmpty()) {
        warn(QStringLiteral("系統番号のない路線があります: ") + missing.join(QStringLiteral("、")));
        return false;
    }
    if (!QDir(m_folders.fare).exists() && !QDir().mkpath(m_folders.fare)) {
        warn(QStringLiteral("運賃データのフォルダー「%1」を作れません。").arg(m_folders.fare));
        return false;
    }
    if (!QDir(m_folders.tape).exists() && !QDir().mkpath(m_folders.tape)) {
        warn(QStringLiteral("放送用データのフォルダー「%1」を作れません。").arg(m_folders.tape));
        return false;
    }
    if (!existing.isEmpty()
        && host().messageBox(m_owner,
                             QStringLiteral("次のファイルはもうあります。新しい系統で置き換えますか？\r\n\r\n")
                                 + existing.join(QStringLiteral("\r\n")),
                             Host::Buttons::YesNo, Host::Icon::Question)
               != Host::Answer::Yes)
        return false;

    run([this, batch = m_batch, chosen, folders = m_folders]() -> std::function<void()> {
        const int count = int(chosen.size());
        const ImportWork::Outcome outcome =
            ImportWork::importRoutes(*batch, chosen, folders, m_cancel, [&](int i) {
                emit importing(i, count, chosen[i].routeId);
            });
        return [this, outcome, count] {
            QString summary = QStringLiteral("%1 系統のうち %2 系統を作りました。").arg(count).arg(outcome.made.size());
            if (outcome.cancelled)
                summary += QStringLiteral("（中止しました）");
            if (!outcome.refusals.isEmpty())
                warn(QStringLiteral("取り込めなかった系統があります。\r\n\r\n") + outcome.refusals.join(QStringLiteral("\r\n")));
            emit importDone(summary);
        };
    });
    return true;
}

void ImportModel::requestPreview(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    if (isBusy()) {
        m_previewDue = row;
        return;
    }
    const QString routeId = routeOf(m_rows[row]).id;
    const int pattern = m_rows[row].pattern + 1;
    run([this, batch = m_batch, routeId, pattern, row]() -> std::function<void()> {
        const ImportWork::Preview preview = ImportWork::preview(*batch, routeId, pattern);
        return [this, preview, row] { emit previewReady(row, preview.names, preview.fares, preview.error); };
    });
}

QString ImportModel::searchText(int row) const
{
    const Row &r = m_rows[row];
    const GtfsImport::Pattern &pattern = patternOf(r);
    return routeOf(r).id + u' ' + GtfsImport::routeName(routeOf(r)) + u' '
        + GtfsImport::stopName(listing(), pattern.stopIds.first()) + u' '
        + GtfsImport::stopName(listing(), pattern.stopIds.last());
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
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList captions = {QStringLiteral("系統番号"), QStringLiteral("路線"), QStringLiteral("停車順"),
                                         QStringLiteral("始発"), QStringLiteral("終点"), QStringLiteral("停留所"),
                                         QStringLiteral("便")};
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
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case Number:
        return row.checked && row.number > 0 ? QString::number(row.number) : QString();
    case Route: {
        const QString name = GtfsImport::routeName(route);
        return name.isEmpty() ? route.id : QStringLiteral("%1（%2）").arg(name, route.id);
    }
    case Pattern:
        return QStringLiteral("%1 / %2").arg(row.pattern + 1).arg(route.patterns.size());
    case First:
        return GtfsImport::stopName(listing(), pattern.stopIds.first());
    case Last:
        return GtfsImport::stopName(listing(), pattern.stopIds.last());
    case Stops:
        return int(pattern.stopIds.size());
    case Trips:
        return int(pattern.tripIds.size());
    default:
        return {};
    }
}

Qt::ItemFlags ImportModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == Number)
        flags |= Qt::ItemIsUserCheckable | Qt::ItemIsEditable;
    return flags;
}

bool ImportModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != Number || index.row() >= m_rows.size() || isBusy())
        return false;
    Row &row = m_rows[index.row()];
    if (role == Qt::CheckStateRole) {
        row.checked = value.toInt() == Qt::Checked;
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
    for (const Row &other : std::as_const(m_rows))
        if (&other != &row && other.checked && other.number == number) {
            warn(QStringLiteral("系統番号 %1 はほかの路線に付けてあります。").arg(number));
            return false;
        }
    row.number = number;
    row.edited = true;
    proposeNumbers();
    return true;
}
