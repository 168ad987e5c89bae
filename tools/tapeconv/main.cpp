// tapeconv IN OUT: reads IN as UTF-8 text and writes it to OUT in CP932 with CR LF line
// ends, the form of an announcement file. Refuses text that CP932 cannot hold, naming the
// line, so that a demo file never reaches the program with "?" in place of a character.
#include "platform/Cp932.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tapeconv IN.csv OUT.csv\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tapeconv: cannot read %s\n", argv[1]);
        return 1;
    }
    QString text = QString::fromUtf8(in.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!Cp932::canEncode(lines[i])) {
            std::fprintf(stderr, "tapeconv: %s:%lld: a character has no CP932 form\n", argv[1],
                         qlonglong(i + 1));
            return 1;
        }
    }
    text.replace(u'\n', QStringLiteral("\r\n"));

    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(Cp932::encode(text)) < 0 || !out.commit()) {
        std::fprintf(stderr, "tapeconv: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
