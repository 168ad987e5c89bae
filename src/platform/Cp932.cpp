#include "platform/Cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Cp932 {

namespace {
constexpr const char *kCodecName = "windows-31j";
}

QByteArray encode(const QString &text)
{
    QStringEncoder encoder(kCodecName);
    return encoder.encode(text);
}

QString decode(const QByteArray &bytes)
{
    QStringDecoder decoder(kCodecName);
    return decoder.decode(bytes);
}

QByteArray encodeChar(QStringView character)
{
    QStringEncoder encoder(kCodecName, QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder.encode(character);
    if (encoder.hasError() || decode(bytes) != character)
        return {};
    return bytes;
}

bool isValid(const QByteArray &bytes)
{
    QStringDecoder decoder(kCodecName, QStringDecoder::Flag::Stateless);
    // The decoding runs when its result becomes a QString.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

qsizetype firstUnencodable(const QString &text)
{
    // Walk by code point so that a surrogate pair is judged as one character.
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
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
