/*
 * Puts two entries in the board's menu, each opening a new window per choice.
 */
#include "board/BoardRoutes.h"

#include "board/BoardMenu.h"
#include "board/Form1.h"
#include "board/Forms.h"
#include "board/RouteList.h"
#include "console/RouteSet.h"
#include "routeimport/ImportWindow.h"
#include "settings/SettingsStore.h"

BoardRoutes::BoardRoutes(Form1 &board, Forms &forms, BoardMenu &menu)
    : QObject(&board), m_board(board), m_forms(forms)
{
    // The settings are asked for when the entry is chosen, not now, so the window gets the folders
    // in force then.
    menu.addEntry(ImportWindowTexts::kMenuEntry, [this] { openImportWindow(&m_board, m_forms.settings()); });
    menu.addEntry(RouteListTexts::kMenuEntry, [this] { openRouteList(); });
}

ImportWindow *BoardRoutes::openImportWindow(QWidget *parent, const SettingsStore &settings)
{
    auto *window = new ImportWindow({folderSetting(settings, Setting::FareDataDir),
                                     folderSetting(settings, Setting::TapeDataDir)},
                                    parent);
    // Closing deletes the window, so a caller must not use the returned pointer after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

RouteList *BoardRoutes::openRouteList()
{
    auto *list = new RouteList(m_forms, &m_board);
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->show();
    return list;
}
