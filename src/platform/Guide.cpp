#include "platform/Guide.h"

#include "platform/Host.h"

#include <QDir>
#include <QFileInfo>

namespace Guide {

QString firstPage(const QString &programFolder)
{
    const QDir program(programFolder);
    const QString page = QStringLiteral("/guide/README.html");
    // FB207_DOC_FROM_BIN is the install's documentation folder as seen from its bin/ folder.
    const QString installed = QDir::cleanPath(program.filePath(QStringLiteral(FB207_DOC_FROM_BIN)) + page);
    const QString built = QDir::cleanPath(program.filePath(QStringLiteral("doc")) + page);
    // The built copy is chosen only when it exists and the installed one does not. With neither
    // present the installed path is returned, and show() names that one in its warning.
    return QFileInfo(built).isFile() && !QFileInfo(installed).isFile() ? built : installed;
}

void show(QWidget *owner)
{
    const QString page = firstPage(host().programFolder());
    const QString place = QStringLiteral("\r\nファイル：") + QDir::toNativeSeparators(page);
    if (!QFileInfo(page).isFile())
        host().messageBox(owner, QStringLiteral("ユーザーズガイドがありません。") + place,
                          Host::Buttons::Ok, Host::Icon::Warning);
    else if (!host().openPage(page))
        // One sentence a line: a message box folds a long line anywhere, even inside a word.
        host().messageBox(owner, QStringLiteral("ユーザーズガイドをブラウザーで開けませんでした。\r\n"
                                                "次のファイルを開いてください。")
                                     + place,
                          Host::Buttons::Ok, Host::Icon::Warning);
}

} // namespace Guide
