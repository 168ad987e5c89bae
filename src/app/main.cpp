#include "board/Form1.h"
#include "board/Forms.h"
#include "dialogs/QtHost.h"
#include "platform/Host.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(appTitle());

    // Standard buttons and dialogs in Japanese, like the rest of the program.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    // The board window is the start-up window; its loading starts everything. It runs before
    // the board is shown, so that the window manager maps the board where it placed itself.
    QtHost desktop;
    installHost(&desktop);
    int exitCode = 0;
    {
        Forms forms;
        forms.form1().Form_Load();
        forms.form1().show();
        exitCode = app.exec();
    }
    installHost(nullptr);
    return exitCode;
}
