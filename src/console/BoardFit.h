#pragma once

#include "boardmodel/BoardModel.h"

#include <QString>

#include <vector>

class DataIo;

// Whether a route's tickets fit the board: ticket k's fare goes to cell k, so a route whose
// tickets run past the cells of the model in force shows none of its last ones.

// The highest ticket number of the loaded route's stops (0 for no route). Unlike the
// board's paging (lastTicket), columns that hold other codes (a step sound, an information
// digit) do not count: they are no tickets a passenger takes.
int highestTicket(const DataIo &data);

// The models the board's menu offers: the built-in ones, then those of the user's folder
// that read.
std::vector<BoardModel> offeredBoardModels();

// What the console says of route `route` (as its files are named) whose tickets run to
// `lastTicket` (highestTicket) on a board of `inForce`: how far that board shows them and which of `models`
// show every one. Empty when `inForce` shows them all.
QString boardFitNotice(const QString &route, int lastTicket, const BoardModel &inForce,
                       const std::vector<BoardModel> &models);
