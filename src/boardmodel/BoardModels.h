#pragma once

#include "boardmodel/BoardModel.h"

#include <QString>

#include <optional>
#include <vector>

// The board models the program knows: the built-in ones, shipped as model files inside the
// program, and the user's, one file each (*.json) in the "models" folder beside the
// settings file.
namespace BoardModels {

// The id of the model a board has unless another is chosen.
inline const QString kStandardId = QStringLiteral("standard");

// The built-in models in their order: standard, paged, large.
const std::vector<BoardModel> &builtIn();
// The built-in LCD models: lcd-white, lcd-black. Kept apart from the LED ones, whose cells
// the imports and the board fit count.
const std::vector<BoardModel> &builtInLcd();
// The standard model (the FB-207 itself).
const BoardModel &standard();
// The built-in models whose cells hold tickets 1..tickets, as the imports name them:
// "paged（…）、large（…）"; empty when none does.
QString builtInShowing(int tickets);

// One model file of the user's folder, read or refused.
struct UserModel
{
    QString file;                     // its path
    std::optional<BoardModel> model;  // the model, or nothing when refused
    QString reason;                   // why it was refused
};

// The user's model folder: "models" in the settings folder.
QString userFolder();
// The model files of `folder`, sorted by file name (at most kMaxUserModels of them). A file
// whose id is a built-in model's, or an earlier file's, is refused.
std::vector<UserModel> userModels(const QString &folder);

// The model of that id: a built-in one (LED or LCD), or one of the user's folder. Nothing when there is
// none, `reason` saying why (no such model, or why its file was refused).
std::optional<BoardModel> find(const QString &id, const QString &folder, QString *reason = nullptr);

constexpr int kMaxUserModels = 50;

} // namespace BoardModels
