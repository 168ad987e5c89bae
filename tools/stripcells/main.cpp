// stripcells OUT-FOLDER NAME...
//
// Writes OUT-FOLDER/1.png, 2.png, ...: each NAME on the board's strip with the demo's
// colours (orange dots on near-black), the whole strip of a long name rather than the
// window onto it; and prints for each a line with its cells' texts joined by "/".
#include "controls/ChimeiCtl_B.h"
#include "controls/ChimeiLayout.h"

#include <QApplication>
#include <QDir>
#include <QImage>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: stripcells OUT-FOLDER NAME...\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    ChimeiCtl_B strip;
    strip.readProperties(ChimeiCtl_B::boardProperties());
    strip.setBackColor(0x0A0A0A);
    strip.setForeColor(0x008CFF);
    for (int i = 2; i < argc; ++i) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        strip.SetChimei(name);
        std::printf("%s\n", ChimeiLayout::cellTexts(name).join(u'/').toLocal8Bit().constData());
        if (!strip.Picture1().save(out.filePath(QStringLiteral("%1.png").arg(i - 1)))) {
            std::fprintf(stderr, "stripcells: %s cannot be written\n", argv[1]);
            return 1;
        }
    }
    return 0;
}
