/*
 * Turns a value into the characters a digit display lights. litText drives the chain:
 * applyZeroMode may swap the value for 0 or empty text, applyFillZero rounds and pads what still
 * reads as a number, applyShift adds blanks, and the tail is kept. Both early steps ask numeric
 * what a value reads as, so the text "0" follows the same rules as the integer 0.
 */
#include "controls/DegitText.h"

#include <QLocale>

#include <cmath>

namespace DegitText {

namespace {

bool isNumberType(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// An unset value counts as the empty text.
bool isEmptyText(const QVariant &value)
{
    return !value.isValid() || (!isNumberType(value) && text(value).isEmpty());
}

bool equals(const QVariant &value, double number)
{
    const std::optional<double> n = numeric(value);
    return n && *n == number;
}

} // namespace

std::optional<double> numeric(const QVariant &value)
{
    if (isNumberType(value))
        return value.toDouble();
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    const double n = QLocale::c().toDouble(value.toString().trimmed(), &ok);
    // The parse accepts "inf" and "nan" as well; refusing them here makes them plain texts that
    // are neither rounded nor padded.
    if (!ok || !std::isfinite(n))
        return std::nullopt;
    return n;
}

QString text(const QVariant &value)
{
    if (!value.isValid())
        return {};
    return value.toString();
}

QVariant applyZeroMode(const QVariant &value, int zeroMode)
{
    switch (zeroMode) {
    case 0:
        return equals(value, 0) || isEmptyText(value) ? QVariant(QString()) : value;
    case 1:
        return equals(value, 0) || isEmptyText(value) ? QVariant(0) : value;
    case 2:
        // -1 returns at once, so the 0 it becomes is not blanked by the test below.
        if (equals(value, -1))
            return QVariant(0);
        return equals(value, 0) ? QVariant(QString()) : value;
    case 3:
        return equals(value, -1) || equals(value, 0) || isEmptyText(value) ? QVariant(0) : value;
    default:
        return value;
    }
}

QVariant applyFillZero(const QVariant &value, int fillZero)
{
    const std::optional<double> n = numeric(value);
    if (fillZero == 0 || !n)
        return value;
    // std::round rounds halves away from zero; 'f' with no decimals keeps big values whole.
    const double whole = std::round(*n);
    QString digits = QString::number(std::fabs(whole), 'f', 0);
    if (digits.size() < fillZero)
        digits.prepend(QString(fillZero - digits.size(), u'0'));
    // -0.4 rounds to negative zero, which is not below 0, so with fillZero 2 it gives "00" without
    // a sign.
    return QVariant(whole < 0 ? u'-' + digits : digits);
}

QString applyShift(const QString &text, int shift)
{
    return shift >= 1 ? text + QString(shift, u' ') : text;
}

QString litText(const QVariant &value, int zeroMode, int fillZero, int shift, int keta)
{
    const QVariant zeroed = applyZeroMode(value, zeroMode);
    const QString shown = applyShift(text(applyFillZero(zeroed, fillZero)), shift);
    // For 5 with fillZero 2 and shift 1 the text is "05 ", and keta 2 keeps "5 ". A negative keta
    // must not reach right(), which would return the whole text.
    return keta > 0 ? shown.right(keta) : QString();
}

} // namespace DegitText
