// Writes a small fare data file for the end-to-end test when the demo route is missing:
// make_fare <folder> writes <folder>/12.hy3 with five stops.
#include "fare/Hy3File.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: make_fare <folder>\n";
        return 2;
    }
    const QString names[] = {QStringLiteral("駅前"), QStringLiteral("市役所前"),
                             QStringLiteral("中央公園"), QStringLiteral("図書館"),
                             QStringLiteral("車庫前")};
    std::vector<FareRow> stops;
    for (int r = 1; r <= 5; ++r) {
        FareRow row;
        row.Chimei = names[r - 1];
        row.SeiriNum = qint16(r);
        // Fares grow with the distance from where the ticket was drawn.
        for (int k = 1; k <= kFareColumns; ++k)
            row.Col[size_t(k - 1)] = qint16(k <= r ? 160 + 30 * (r - k) : 0);
        stops.push_back(row);
    }
    QFile file(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/12.hy3"));
    if (!file.open(QIODevice::WriteOnly) || file.write(Hy3File::write(stops)) < 0) {
        QTextStream(stderr) << "make_fare: cannot write " << file.fileName() << "\n";
        return 1;
    }
    return 0;
}
