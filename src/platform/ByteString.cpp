/*
 * Encodes to CP932 first, so lengths and positions count bytes: "あB" is 3 long and its B is byte
 * 3.
 */
#include "platform/ByteString.h"

#include "platform/Cp932.h"

int LenB_ASCII(const QString &text)
{
    return int(Cp932::encode(text).size());
}

QString MidB_ASCII(const QString &text, int start, int count)
{
    const QByteArray bytes = Cp932::encode(text);
    if (start < 1 || count <= 0 || start > bytes.size())
        return {};
    return Cp932::decode(bytes.mid(start - 1, count));
}
