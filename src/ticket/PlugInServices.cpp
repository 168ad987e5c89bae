/*
 * Serves ticket plug-ins by file path. The KD4_ calls ask cachedTicketPlugin for the parsed
 * plug-in, answer 0 when there is none, and otherwise copy, list or paint from it. The parsed
 * plug-ins live in one process-wide hash that has no lock, so the calls belong on one thread. A
 * refused file is remembered with its reason, which ticketPluginRefusal reads back from the same
 * entry.
 */
#include "ticket/PlugInServices.h"

#include "ticket/TicketDrawing.h"
#include "ticket/TicketPlugin.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Failures are kept as well as successes, so a broken file drawn at every step is parsed once, not
// each time.
struct CacheEntry
{
    QDateTime modified;
    qint64 size = -1;
    std::shared_ptr<const TicketPlugin> plugin; // null: read and found invalid
    QString refusal;                            // why, when it was found invalid
};

QHash<QString, CacheEntry> &pluginCache()
{
    static QHash<QString, CacheEntry> cache;
    return cache;
}

// A handful of paths at most are in use (the chosen plug-in, the one being tried).
constexpr int kCacheLimit = 16;

} // namespace

std::shared_ptr<const TicketPlugin> cachedTicketPlugin(const QString &path)
{
    QHash<QString, CacheEntry> &cache = pluginCache();
    if (path.isEmpty())
        return nullptr;
    const QFileInfo info(path);
    if (!info.isFile())
        return nullptr;
    const QString key = info.absoluteFilePath();
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    // Both stamp and size must match. An edit within the clock's resolution is still noticed when
    // it changes the length, say from 900 to 912 bytes.
    if (auto it = cache.constFind(key); it != cache.cend() && it->modified == modified && it->size == size)
        return it->plugin;
    // Emptying everything is harmless to callers: the shared pointers they hold keep their
    // plug-ins alive, and dropped paths are simply read again.
    if (cache.size() >= kCacheLimit)
        cache.clear();
    std::shared_ptr<const TicketPlugin> plugin;
    QString refusal;
    if (auto read = loadTicketPlugin(path, &refusal))
        plugin = std::make_shared<const TicketPlugin>(std::move(*read));
    cache.insert(key, {modified, size, plugin, refusal});
    return plugin;
}

QString ticketPluginRefusal(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("ファイルがありません");
    if (!info.isFile())
        return QStringLiteral("通常のファイルではありません");
    // Called only for its effect: it brings the entry up to date, and the next line finds it under
    // the same absolute path. A valid plug-in leaves the reason empty.
    cachedTicketPlugin(path);
    return pluginCache().value(info.absoluteFilePath()).refusal;
}

int KD4_GetPlgInfo(const QString &path, PlgInfo &info)
{
    const auto plugin = cachedTicketPlugin(path);
    if (!plugin)
        return 0;
    info = plugin->info;
    return 1;
}

int KD4_SetPlgComment(const QString &path, QWidget *textBox)
{
    const auto plugin = cachedTicketPlugin(path);
    if (!plugin)
        return 0;
    if (auto *plain = qobject_cast<QPlainTextEdit *>(textBox))
        plain->setPlainText(plugin->comment);
    else if (auto *rich = qobject_cast<QTextEdit *>(textBox))
        rich->setPlainText(plugin->comment);
    else
        return 0;
    return 1;
}

int KD4_SetCorpAddList(const QString &path, QComboBox *list)
{
    const auto plugin = cachedTicketPlugin(path);
    if (!plugin || !list)
        return 0;
    // Only the user picks a company: filling an empty list chooses none of its entries
    // (Qt would make the first one current).
    const bool noneChosen = list->currentIndex() < 0;
    list->addItems(plugin->companies);
    // Items are appended, so a choice made earlier keeps its index and needs no restoring.
    if (noneChosen)
        list->setCurrentIndex(-1);
    return 1;
}

int KD4_DrawSeiriken(const QString &path, QPaintDevice *surface, const QString &stopName,
                     const QString &dateText, const QString &timeText, qint32 routeNumber,
                     qint16 seiriNum, qint16 stopPosition, qint16 companyIndex)
{
    const auto plugin = cachedTicketPlugin(path);
    if (!plugin || !surface)
        return 0;
    QPainter painter(surface);
    // The painter stays inactive when the surface cannot be painted, for instance because another
    // painter is already open on it.
    if (!painter.isActive())
        return 0;
    // The index becomes a name here, so the templates see only text; -1 prints the first company.
    const TicketTemplate::Values values{stopName, dateText, timeText,
                                        ticketCompany(*plugin, companyIndex), routeNumber,
                                        seiriNum, stopPosition};
    drawTicket(painter, *plugin, values);
    return 1;
}

int KD4_DrawSeiriken(const QString &path, QImage &surface, const QString &stopName,
                     const QString &dateText, const QString &timeText, qint32 routeNumber,
                     qint16 seiriNum, qint16 stopPosition, qint16 companyIndex)
{
    if (surface.isNull())
        return 0;
    return KD4_DrawSeiriken(path, static_cast<QPaintDevice *>(&surface), stopName, dateText,
                            timeText, routeNumber, seiriNum, stopPosition, companyIndex);
}
