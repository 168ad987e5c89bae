#pragma once

#include "fare/RoutesCsv.h"

#include <QDialog>
#include <QList>

class Forms;
class QLabel;
class QLineEdit;
class QTableWidget;

// The window 「系統一覧」: every route whose fare data is in the fare data folder, with its
// first and last stop and its name from routes.csv, searchable. A route whose import warned
// (routes.csv or its route description) is marked, the warnings in its tool tip; the credit
// of the route chosen in the list (from its route description) shows under the list.
// Choosing one closes the list and sets the route on the console's keypad as the user
// would: 系統, the digits, 区間 1, リセット. The columns share the list's width, so that the
// numbers stay in view.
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
        QString credit;    // RouteCredit::text(), empty without one
        QStringList notes; // what its import warned of
    };

    // The routes of `folder`, by number.
    static QList<Route> read(const QString &folder);

    RouteList(Forms &forms, QWidget *parent = nullptr);

    QLineEdit *search() const { return m_search; }
    QTableWidget *table() const { return m_table; }
    // The credit of the route chosen in the list.
    QLabel *credit() const { return m_credit; }
    // The numbers of the rows shown after the search.
    QStringList shownNumbers() const;
    // Closes the list and sets the route of `number` on the console's keypad; while the
    // board is cleared (表示消去) it says so and stays open instead.
    void choose(const QString &number);

private:
    void filter(const QString &text);

    Forms &m_forms;
    QList<Route> m_routes;
    QLineEdit *m_search = nullptr;
    QTableWidget *m_table = nullptr;
    QLabel *m_credit = nullptr;
};

namespace RouteListTexts {
inline const QString kTitle = QStringLiteral("系統一覧");
inline const QString kMenuEntry = QStringLiteral("系統一覧...");
// The tool tip of a marked route, above its warnings.
inline const QString kNotesCaption = QStringLiteral("取り込みの注意：");
inline const QString kClearedBoard =
    QStringLiteral("表示消去の間は系統を設定できません。集中操作盤の「表示消去」のチェックを外してください。");
} // namespace RouteListTexts
