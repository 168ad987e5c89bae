#include "fare/RouteFiles.h"

QString routeNumberText(const QString &keitoNo)
{
    // The numeric value of the leading digits, written without leading zeros. Done on the
    // text, so that no entry can overflow.
    const QString trimmed = keitoNo.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && trimmed.at(end).isDigit() && trimmed.at(end).unicode() < 128)
        ++end;
    QString digits = trimmed.left(end);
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
