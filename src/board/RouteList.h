#pragma once

#include "fare/RoutesCsv.h"

#include <QDialog>
#include <QList>

class Forms;
class QLineEdit;
class QTableWidget;

// The window 「系統一覧」: every route whose fare data is in the fare data folder, with its
// first and last stop and its name from routes.csv, searchable. Choosing one sets it on
// the console's keypad as the user would: 系統, the digits, 区間 1, リセット.
class RouteList : public QDialog
{
    Q_OBJECT

public:
    struct Route
    {
        QString number;
        QString firstStop; // empty, and `problem` says why, when the file cannot be read
        QString lastStop;
        QString name;
        QString problem;
    };

    // The routes of `folder`, by number.
    static QList<Route> read(const QString &folder);

    RouteList(Forms &forms, QWidget *parent = nullptr);

    QLineEdit *search() const { return m_search; }
    QTableWidget *table() const { return m_table; }
    // The numbers of the rows shown after the search.
    QStringList shownNumbers() const;
    // Sets the route of `number` on the console's keypad.
    void choose(const QString &number);

private:
    void filter(const QString &text);

    Forms &m_forms;
    QList<Route> m_routes;
    QLineEdit *m_search = nullptr;
    QTableWidget *m_table = nullptr;
};

namespace RouteListTexts {
inline const QString kTitle = QStringLiteral("系統一覧");
inline const QString kMenuEntry = QStringLiteral("系統一覧...");
} // namespace RouteListTexts
