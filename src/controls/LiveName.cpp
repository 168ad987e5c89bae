/*
 * Gives a widget an accessible name that is computed when asked for. setLiveAccessibleName records
 * a name function and a role in a table keyed by widget; Qt calls the factory liveNamed, which
 * looks the widget up there and builds a LiveNamed that runs the function on each name request.
 */
#include "controls/LiveName.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QWidget>

namespace {

struct Naming
{
    std::function<QString()> name;
    QAccessible::Role role;
};

QHash<const QObject *, Naming> &namings()
{
    static QHash<const QObject *, Naming> table;
    return table;
}

class LiveNamed final : public QAccessibleWidget
{
public:
    LiveNamed(QWidget *widget, const Naming &naming) : QAccessibleWidget(widget, naming.role), m_naming(naming) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return m_naming.name();
        return QAccessibleWidget::text(t);
    }

private:
    Naming m_naming;
};

QAccessibleInterface *liveNamed(const QString &, QObject *object)
{
    const auto found = namings().constFind(object);
    // Null lets Qt go on to its other factories for objects without an entry.
    if (found == namings().constEnd() || !object->isWidgetType())
        return nullptr;
    return new LiveNamed(static_cast<QWidget *>(object), *found);
}

} // namespace

void setLiveAccessibleName(QWidget *widget, std::function<QString()> name, QAccessible::Role role)
{
    static const bool installed = (QAccessible::installFactory(liveNamed), true);
    Q_UNUSED(installed);
    namings().insert(widget, {std::move(name), role});
    // Drop an interface Qt may already have made (a caption change makes one), so that the
    // next question is answered by the live name.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    // Without this, a later widget at the same address would inherit the name. The pointer serves
    // purely as a key here, since the widget is already being destroyed.
    QObject::connect(widget, &QObject::destroyed, [widget] { namings().remove(widget); });
}
