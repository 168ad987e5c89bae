#pragma once

#include <QString>

class QWidget;

// The user's guide as HTML, which 「ヘルプ」 and F1 open in the desktop's browser.
namespace Guide {

// The guide's first page for a program in `programFolder`: the installed one
// (share/doc/fb-207/guide/README.html) of an installed program, else the build's
// (doc/guide/README.html beside the program). The installed place when neither is there,
// so that a message can say where it belongs.
QString firstPage(const QString &programFolder);

// Opens the running program's guide in the browser; when it is missing or the browser
// cannot be started, says so with the file's place.
void show(QWidget *owner);

} // namespace Guide
