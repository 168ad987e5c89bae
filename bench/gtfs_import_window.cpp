// The import window importing every stop pattern of a feed, for bench/gtfs_import.py
// --window: the window (offscreen unless a platform is given) opens the feed, every row is
// checked and imported into OUT, and the window's summary is printed after the memory the
// process held with the window shown, before the feed was read ("shown: N KiB"). Run under
// /usr/bin/time, its peak less that is what the import took.
//   gtfs_import_window FEED OUT
#include "routeimport/ImportModel.h"
#include "routeimport/ImportWindow.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>

#include <cstdio>

namespace {

// The resident size of this process (Linux), in KiB; 0 where it cannot be read.
long residentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        std::fputs("usage: gtfs_import_window FEED OUT\n", stderr);
        return 2;
    }
    QDir().mkpath(args[2]);
    ImportWindow window({args[2], args[2]});
    window.show();
    QApplication::processEvents();
    const long shown = residentKib();
    window.openFeed(args[1]);
    ImportModel &model = window.model();
    model.waitForWork();
    for (int row = 0; row < model.rowCount(); ++row)
        model.setData(model.index(row, ImportModel::Number), Qt::Checked, Qt::CheckStateRole);
    // The import runs as it does under the window's event loop, its progress shown as it comes.
    QEventLoop imported;
    QObject::connect(&model, &ImportModel::importDone, &imported, &QEventLoop::quit);
    if (!model.startImport())
        return 1;
    imported.exec();
    std::printf("shown: %ld KiB\n%s\n", shown, qPrintable(window.status()->text()));
    return 0;
}
