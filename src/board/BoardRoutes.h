#pragma once

#include <QObject>

class BoardMenu;
class Forms;
class Form1;
class ImportWindow;
class RouteList;
class SettingsStore;
class QWidget;

// The route entries of the board's menu: 「GTFS-JP から系統を作る...」 opens the import
// window on the fare data and announcement folders of the settings, 「系統一覧...」 the
// list of the routes in the fare data folder.
class BoardRoutes : public QObject
{
    Q_OBJECT

public:
    BoardRoutes(Form1 &board, Forms &forms, BoardMenu &menu);

    // The import window on the folders `settings` names, shown and deleted when closed.
    static ImportWindow *openImportWindow(QWidget *parent, const SettingsStore &settings);
    RouteList *openRouteList();

private:
    Form1 &m_board;
    Forms &m_forms;
};
