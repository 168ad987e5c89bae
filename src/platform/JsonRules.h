#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>

// The rules our JSON file formats (ticket plug-ins, board models) are read by: a reader
// walks the document with these helpers, and the first value that breaks a rule throws
// Invalid, which names the rule and the path of keys to the value; the reader answers
// "not a file of this format" with that text. The messages are the program's Japanese.
namespace JsonRules {

// The first broken rule: what broke it and where ("elements[2].rect[3]").
struct Invalid
{
    QString reason;
    QString where;

    // "where: reason", or the reason alone for the document as a whole.
    QString text() const;
};

[[noreturn]] void invalid(const QString &reason);

// Runs `read`, naming `key` (an object key, or "[i]" for an array element) in the place of
// a failure inside it.
template <typename Read>
auto at(const QString &key, Read read)
{
    try {
        return read();
    } catch (Invalid &failure) {
        const bool index = failure.where.startsWith(u'[');
        failure.where = key + (failure.where.isEmpty() || index ? QString() : QStringLiteral(".")) + failure.where;
        throw;
    }
}

// Refuses a key of `object` that is not in `allowed`.
void onlyKeys(const QJsonObject &object, std::span<const char16_t *const> allowed);
void onlyKeys(const QJsonObject &object, std::initializer_list<const char16_t *> allowed);

QJsonObject object(const QJsonValue &v);
qreal number(const QJsonValue &v, qreal min, qreal max);
qint32 integer(const QJsonValue &v, qint32 min, qint32 max);
// The range of an integer, for tables of them.
struct Range
{
    qint32 min, max;
};
bool boolean(const QJsonValue &v);
QString string(const QJsonValue &v, int maxLength, bool allowEmpty = true);
// An array of at most `maxSize` values.
QJsonArray array(const QJsonValue &v, qsizetype maxSize);

// One of `names`; its position in the list.
template <std::size_t N>
int choice(const QJsonValue &v, const char16_t *const (&names)[N])
{
    const QString s = string(v, 32);
    QStringList known;
    for (std::size_t i = 0; i < N; ++i) {
        if (s == QStringView(names[i]))
            return int(i);
        known << QString::fromUtf16(names[i]);
    }
    invalid(QStringLiteral("「%1」は %2 のどれでもありません").arg(s, known.join(QStringLiteral(", "))));
}

// An optional key: `read` runs only when the key is present.
template <typename Read>
void optional(const QJsonObject &o, const char16_t *key, Read read)
{
    const QJsonValue v = o.value(QString::fromUtf16(key));
    if (!v.isUndefined())
        at(QString::fromUtf16(key), [&] { read(v); });
}

QJsonValue required(const QJsonObject &o, const char16_t *key);

// A required key's value as `read` makes it, failures named by the key.
template <typename Read>
auto req(const QJsonObject &o, const char16_t *key, Read read)
{
    return at(QString::fromUtf16(key), [&] { return read(required(o, key)); });
}

// The two keys every file of our formats opens with: "format", its name, and "version".
void formatAndVersion(const QJsonObject &o, const QString &format, int version);

// The object that `bytes` hold: UTF-8 JSON of at most `maxBytes`, an optional byte-order
// mark. Throws Invalid for a file too large, broken UTF-8, a JSON syntax error (its line
// and column), a document that is not an object, or an object holding a key twice (the
// path to the second one).
QJsonObject documentObject(const QByteArray &bytes, qint64 maxBytes);

// What `read` makes of the object in `bytes`, or nothing, `reason` (when given) saying why.
template <typename Read>
auto readDocument(const QByteArray &bytes, qint64 maxBytes, QString *reason, Read read)
    -> std::optional<decltype(read(QJsonObject()))>
{
    try {
        return read(documentObject(bytes, maxBytes));
    } catch (const Invalid &failure) {
        if (reason)
            *reason = failure.text();
        return std::nullopt;
    }
}

// The bytes of the file at `path`, or nothing when it is missing, not a plain file, larger
// than `maxBytes` or cannot be read, `reason` (when given) saying which.
std::optional<QByteArray> fileBytes(const QString &path, qint64 maxBytes, QString *reason);

// The same as readDocument for the file at `path`.
template <typename Read>
auto loadDocument(const QString &path, qint64 maxBytes, QString *reason, Read read)
    -> std::optional<decltype(read(QJsonObject()))>
{
    const std::optional<QByteArray> bytes = fileBytes(path, maxBytes, reason);
    if (!bytes)
        return std::nullopt;
    return readDocument(*bytes, maxBytes, reason, read);
}

} // namespace JsonRules
