// stripcells [--font-mode N] [--mincho FILE] OUT-FOLDER NAME...
//
// Writes OUT-FOLDER/1.png, 2.png, ...: each NAME on the board's strip with the demo's
// colours (orange dots on near-black), the whole strip of a long name rather than the
// window onto it; and prints for each a line with its cells' texts joined by "/".
// --font-mode sets the strip's FontMode (0 Gothic, 1 Mincho, ...); --mincho draws the
// Mincho from another 16-dot file than the strip's own (for the docs' comparison of faces).
#include "controls/ChimeiCtl_B.h"
#include "controls/ChimeiLayout.h"
#include "controls/DotFont.h"

#include <QApplication>
#include <QDir>
#include <QImage>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: stripcells [--font-mode N] [--mincho FILE] OUT-FOLDER NAME...\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int fontMode = 0;
    QString mincho;
    int first = 1;
    for (; first + 1 < argc && std::strncmp(argv[first], "--", 2) == 0; first += 2) {
        if (std::strcmp(argv[first], "--font-mode") == 0) {
            bool ok = false;
            fontMode = QString::fromLocal8Bit(argv[first + 1]).toInt(&ok);
            if (!ok || fontMode < 0 || fontMode > 4)
                return usage();
        } else if (std::strcmp(argv[first], "--mincho") == 0) {
            mincho = QString::fromLocal8Bit(argv[first + 1]);
        } else {
            return usage();
        }
    }
    if (argc - first < 2)
        return usage();

    const QDir out(QString::fromLocal8Bit(argv[first]));
    ChimeiCtl_B strip;
    strip.readProperties(ChimeiCtl_B::boardProperties());
    strip.setBackColor(0x0A0A0A);
    strip.setForeColor(0x008CFF);
    strip.setFontMode(qint16(fontMode));
    std::unique_ptr<DotFont> font;
    if (!mincho.isEmpty()) {
        DotFontFiles files = DotFontFiles::system();
        files.mincho = mincho;
        font = std::make_unique<DotFont>(files);
        if (font->missingFiles().contains(mincho)) {
            std::fprintf(stderr, "stripcells: %s cannot be read\n", qPrintable(mincho));
            return 1;
        }
        strip.setDotFont(font.get());
    }
    for (int i = first + 1; i < argc; ++i) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        strip.SetChimei(name);
        std::printf("%s\n", ChimeiLayout::cellTexts(name).join(u'/').toLocal8Bit().constData());
        if (!strip.Picture1().save(out.filePath(QStringLiteral("%1.png").arg(i - first)))) {
            std::fprintf(stderr, "stripcells: %s cannot be written\n", argv[first]);
            return 1;
        }
    }
    return 0;
}
