// The reference of bench/start_up.sh: a bare Qt Widgets program with two windows, titled as
// the program's console and board, shown at once. Whatever the program takes beyond it to
// show its windows is the program's own.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget board;
    board.setWindowTitle(QStringLiteral("ファレボード - 型番:FB-207"));
    board.resize(640, 400);
    QWidget console;
    console.setWindowTitle(QStringLiteral("集中操作盤"));
    console.resize(360, 180);
    board.show();
    console.show();
    return app.exec();
}
