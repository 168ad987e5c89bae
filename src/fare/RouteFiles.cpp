/*
 * Builds the file names of a route from its number and finds such files again in a folder.
 * routeNumberText() sets the one accepted spelling of a number, and fareFileNumbers() checks names
 * against it. Folders are joined by plain concatenation, so they must already end in a separator
 * or be empty.
 */
#include "fare/RouteFiles.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

QString routeNumberText(const QString &keitoNo)
{
    // The numeric value of the leading digits, written without leading zeros. Done on the
    // text, so that no entry can overflow.
    const QString trimmed = keitoNo.trimmed();
    qsizetype end = 0;
    // isDigit() also accepts digits of other scripts, hence the ASCII bound. "12A" stops at "12".
    while (end < trimmed.size() && trimmed.at(end).isDigit() && trimmed.at(end).unicode() < 128)
        ++end;
    QString digits = trimmed.left(end);
    // The last digit is kept, so "007" becomes "7" and "000" becomes "0".
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

QString fareFileName(const QString &folder, const QString &routeNumber)
{
    return folder + routeNumber + QStringLiteral(".hy3");
}

QString tapeFileName(const QString &folder, const QString &routeNumber)
{
    return folder + routeNumber + QStringLiteral("tp.csv");
}

QString findTapeFile(const QString &folder, const QString &routeNumber)
{
    const QString exact = tapeFileName(folder, routeNumber);
    if (QFileInfo::exists(exact))
        return exact;
    const QString name = tapeFileName(QString(), routeNumber);
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // A name filter without wildcards matches the name itself, ignoring case.
    const QStringList matches = dir.entryList({name}, QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    // The caller's folder prefix is put back, since entryList() returns bare names.
    return matches.isEmpty() ? exact : folder + matches.first();
}

QList<int> fareFileNumbers(const QString &folder)
{
    QList<int> numbers;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.hy3")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const QString number = name.chopped(4);
        bool ok = false;
        const int value = number.toInt(&ok);
        // The comparison refuses spellings such as "012", which fareFileName() would never produce
        // from 12.
        if (ok && value > 0 && number.size() <= 5 && number == routeNumberText(number))
            numbers << value;
    }
    // The listing is in text order, where "10" comes before "2".
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QString routeDescriptionFileName(const QString &folder, const QString &routeNumber)
{
    return folder + routeNumber + QStringLiteral("route.txt");
}
