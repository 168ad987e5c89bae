#include "platform/Cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace Cp932 {

namespace {

constexpr const char *kCodecName = "windows-31j";

// Opening an ICU converter costs more than converting a stop name, so each thread keeps
// one converter of each kind and resets it before every use: no conversion sees what the
// one before left behind. resetState() clears ICU's state (a lead byte that ended the
// input) but not the error mark, so a converter that met an error is replaced. A plain
// converter holds back a lead byte that ends its input; a stateless one reads it as an error.
template<class Converter, bool stateless> Converter &converter()
{
    thread_local std::optional<Converter> c;
    if (!c || c->hasError())
        c.emplace(kCodecName, stateless ? Converter::Flag::Stateless : Converter::Flag::Default);
    else
        c->resetState();
    return *c;
}

} // namespace

QByteArray encode(const QString &text)
{
    return converter<QStringEncoder, false>().encode(text);
}

QString decode(const QByteArray &bytes)
{
    return converter<QStringDecoder, false>().decode(bytes);
}

QByteArray encodeChar(QStringView character)
{
    QStringEncoder &encoder = converter<QStringEncoder, true>();
    const QByteArray bytes = encoder.encode(character);
    if (encoder.hasError() || decode(bytes) != character)
        return {};
    return bytes;
}

bool isValid(const QByteArray &bytes)
{
    QStringDecoder &decoder = converter<QStringDecoder, true>();
    // The decoding runs when its result becomes a QString.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

uint jisFromSjis(uint lead, uint trail)
{
    const bool leadOk = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF);
    if (!leadOk || trail < 0x40 || trail > 0xFC || trail == 0x7F)
        return 0;
    uint row = (lead < 0xA0 ? lead - 0x81 : lead - 0xC1) * 2 + 0x21;
    uint cell;
    if (trail >= 0x9F) {
        ++row;
        cell = trail - 0x7E;
    } else {
        cell = trail - (trail >= 0x80 ? 0x20 : 0x1F);
    }
    return (row << 8) | cell;
}

bool inShiftJis(QStringView character)
{
    const QByteArray bytes = encodeChar(character);
    if (bytes.size() == 1)
        return true;
    if (bytes.size() != 2)
        return false;
    const uint row = (jisFromSjis(quint8(bytes.at(0)), quint8(bytes.at(1))) >> 8) - 0x20;
    return (row >= 1 && row <= 8) || (row >= 16 && row <= 84);
}

qsizetype firstUnencodable(const QString &text)
{
    // Walk by code point so that a surrogate pair is judged as one character.
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype len = codePointLength(text, i);
        if (encodeChar(QStringView(text).mid(i, len)).isEmpty())
            return i;
        i += len;
    }
    return -1;
}

bool canEncode(const QString &text)
{
    return firstUnencodable(text) < 0;
}

} // namespace Cp932
