/*
 * Compares a route's highest ticket number with the cell count of the board in force and words the
 * notice that names large enough models. boardFitNotice() works only on what it is given: a number
 * as from highestTicket() and a list as from offeredBoardModels().
 */
#include "console/BoardFit.h"

#include "boardmodel/BoardModels.h"
#include "fare/DataIo.h"

#include <QStringList>

int highestTicket(const DataIo &data)
{
    int highest = 0;
    for (int r = 1; r <= data.DataCount; ++r)
        highest = qMax<int>(highest, data.row(r).SeiriNum);
    return highest;
}

std::vector<BoardModel> offeredBoardModels()
{
    // A copy, so the user's models are added without changing the shared built-in list.
    std::vector<BoardModel> models = BoardModels::builtIn();
    for (const BoardModels::UserModel &user : BoardModels::userModels(BoardModels::userFolder()))
        if (user.model)
            models.push_back(*user.model);
    return models;
}

QString boardFitNotice(const QString &route, int lastTicket, const BoardModel &inForce,
                       const std::vector<BoardModel> &models)
{
    if (lastTicket <= inForce.cells())
        return {};
    QStringList fitting;
    // With tickets up to 60, a model of exactly 60 cells is still listed.
    for (const BoardModel &model : models)
        if (model.cells() >= lastTicket)
            fitting << model.name;
    const QString shown = QStringLiteral("系統 %1 の整理券は %2 番まであり、いまの盤の型では %3 番までしか表示されません。")
                              .arg(route)
                              .arg(lastTicket)
                              .arg(inForce.cells());
    if (fitting.isEmpty())
        return shown + QStringLiteral("全部を表示できる盤の型はありません。");
    return shown + QStringLiteral("全部を表示できる盤の型：") + fitting.join(QStringLiteral("、"));
}
