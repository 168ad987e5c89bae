/*
 * Supplies board models from two sources: files embedded in the program, parsed once and kept, and
 * the user's folder, read afresh whenever it is searched. Built-in ids are reserved, so
 * userModels() checks each model it reads against them and against the files before it, and find()
 * tries the built-in models before the folder. A built-in file that fails to parse ends the
 * program, while a user's file that fails stays in the list with its reason.
 */
#include "boardmodel/BoardModels.h"

#include <QStringList>

#include "boardmodel/BoardModelFile.h"
#include "platform/SettingsFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace BoardModels {

namespace {

std::vector<BoardModel> builtInFiles(std::initializer_list<const char *> ids)
{
    std::vector<BoardModel> out;
    for (const char *id : ids) {
        QFile file(QStringLiteral(":/boardmodels/%1.json").arg(QLatin1StringView(id)));
        QString reason = file.errorString();
        const std::optional<BoardModel> model =
            file.open(QIODevice::ReadOnly) ? readBoardModel(file.readAll(), &reason) : std::nullopt;
        // The program holds these files; one it cannot read is a fault of its build.
        if (!model)
            qFatal("built-in board model %s: %s", id, qPrintable(reason));
        out.push_back(*model);
    }
    return out;
}

} // namespace

const std::vector<BoardModel> &builtIn()
{
    // Filled on the first call and kept until the program ends, so references and pointers into it
    // stay valid. "standard" must stay first, because standard() returns the front element.
    static const std::vector<BoardModel> models = builtInFiles({"standard", "paged", "large"});
    return models;
}

const std::vector<BoardModel> &builtInLcd()
{
    static const std::vector<BoardModel> models = builtInFiles({"lcd-white", "lcd-black"});
    return models;
}

const BoardModel &standard()
{
    return builtIn().front();
}

QString builtInShowing(int tickets)
{
    QStringList names;
    for (const BoardModel &model : builtIn())
        if (model.cells() >= tickets)
            names << QStringLiteral("%1（%2）").arg(model.id, model.name);
    return names.join(QStringLiteral("、"));
}

QString userFolder()
{
    return SettingsFolder::current() + QStringLiteral("/models");
}

namespace {

const BoardModel *builtInOf(const QString &id)
{
    for (const auto *models : {&builtIn(), &builtInLcd()}) {
        const auto it = std::find_if(models->begin(), models->end(), [&](const BoardModel &m) { return m.id == id; });
        if (it != models->end())
            return &*it;
    }
    return nullptr;
}

} // namespace

std::vector<UserModel> userModels(const QString &folder)
{
    std::vector<UserModel> out;
    const QDir dir(folder);
    // Whatever bears a model's name is listed, a folder, a FIFO or a broken link too: the
    // menu shows it as unreadable, with the reason, rather than leaving it out unexplained.
    QStringList names = dir.entryList({QStringLiteral("*.json")},
                                      QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // Cut after sorting: of 60 files the first 50 by name are read, refused ones counting too, and
    // find() cannot reach the rest.
    names = names.mid(0, kMaxUserModels);
    for (const QString &name : names) {
        UserModel user{dir.filePath(name), std::nullopt, {}};
        user.model = loadBoardModel(user.file, &user.reason);
        if (user.model) {
            const QString &id = user.model->id;
            // Only a file that kept its model holds an id. With a.json, b.json and c.json all of
            // id "x", a.json keeps it and the other two are refused, both naming a.json; were
            // a.json unreadable, b.json would get the id.
            const auto earlier = std::find_if(out.begin(), out.end(),
                                              [&](const UserModel &u) { return u.model && u.model->id == id; });
            if (builtInOf(id))
                user.reason = QStringLiteral("id: 「%1」は組み込みの型の名前です").arg(id);
            else if (earlier != out.end())
                user.reason = QStringLiteral("id: 「%1」は先に読んだ %2 の型の名前です")
                                  .arg(id, QFileInfo(earlier->file).fileName());
            // After a successful load, a reason here means a clash of ids. The reset comes last
            // because `id` refers into the model.
            if (!user.reason.isEmpty())
                user.model.reset();
        }
        out.push_back(std::move(user));
    }
    return out;
}

std::optional<BoardModel> find(const QString &id, const QString &folder, QString *reason)
{
    if (const BoardModel *model = builtInOf(id))
        return *model;
    QString why = QStringLiteral("「%1」という盤の型はありません").arg(id);
    for (const UserModel &user : userModels(folder)) {
        if (user.model && user.model->id == id)
            return user.model;
        // A refused file named after the id is most likely the model asked for.
        if (!user.model && QFileInfo(user.file).completeBaseName() == id)
            why = QStringLiteral("%1: %2").arg(QFileInfo(user.file).fileName(), user.reason);
    }
    if (reason)
        *reason = why;
    return std::nullopt;
}

} // namespace BoardModels
