#include "platform/ResourceLibrary.h"

#include <QStringList>

QString Kd3FileDlg(QWidget *owner, int, const QString &filter, const QString &, const QString &title)
{
    return host().chooseFile(owner, filter, title);
}

QString Kd3FolderDlg(QWidget *owner, const QString &title)
{
    return host().chooseFolder(owner, title);
}

int Kd3ChooseColor(QWidget *owner, quint32 &colour, CustomColours &custom)
{
    return host().chooseColour(owner, colour, custom) ? 1 : 0;
}

int Call_dlg100(QWidget *owner, qint16 digits, qint16 &zeroMode, qint16 &shift, qint16 &fillZero)
{
    return host().cellFormat(owner, digits, zeroMode, shift, fillZero);
}

int Call_dlg110(QWidget *owner, int, const QString &text)
{
    host().aboutBox(owner, text);
    return 1;
}

int Call_dlg111(QWidget *owner, SystemTime &date)
{
    return host().chooseDate(owner, date) ? 1 : 0;
}

QString qtFileFilter(const QString &filter)
{
    // Items alternate description, pattern; an empty item ends the list.
    const QStringList items = filter.split(QChar(u'\0'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
        if (items[i].isEmpty())
            break;
        QString patterns = items[i + 1];
        patterns.replace(u';', u' ');
        // Qt reads the patterns from the parentheses that end an item; a description that
        // already ends in them ("ビットマップ(*.bmp)") is shown as it is, each pattern once.
        const QString shown = QStringLiteral("(%1)").arg(patterns);
        if (items[i].endsWith(shown, Qt::CaseInsensitive))
            out << items[i];
        else
            out << QStringLiteral("%1 %2").arg(items[i], shown);
    }
    return out.join(QStringLiteral(";;"));
}
