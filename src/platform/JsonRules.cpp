/*
 * Checks JSON against strict rules and reports the first breach as a thrown Invalid.
 * documentObject() takes raw bytes through size, UTF-8, syntax, top-level type and duplicate keys,
 * in that order, before a reader sees the object. The reader then hands values to the small
 * checkers, which return a typed value or throw with an empty path; at() and req() put the keys in
 * front as the exception passes outwards. fileBytes() stands apart and reports failure through its
 * return value and `reason`.
 */
#include "platform/JsonRules.h"

#include "platform/BoundedFile.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QSet>
#include <QStringDecoder>

#include <cmath>
#include <vector>

namespace JsonRules {

QString Invalid::text() const
{
    return where.isEmpty() ? reason : where + QStringLiteral(": ") + reason;
}

void invalid(const QString &reason)
{
    throw Invalid{reason, {}};
}

void onlyKeys(const QJsonObject &object, std::span<const char16_t *const> allowed)
{
    // One unknown key is enough to refuse the object; with an empty `allowed` list that is
    // whichever key comes first.
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char16_t *key : allowed)
            known = known || it.key() == QStringView(key);
        if (!known)
            invalid(QStringLiteral("知らないキー「%1」があります").arg(it.key()));
    }
}

void onlyKeys(const QJsonObject &object, std::initializer_list<const char16_t *> allowed)
{
    onlyKeys(object, std::span<const char16_t *const>(allowed.begin(), allowed.size()));
}

QJsonObject object(const QJsonValue &v)
{
    if (!v.isObject())
        invalid(QStringLiteral("オブジェクト {…} ではありません"));
    return v.toObject();
}

qreal number(const QJsonValue &v, qreal min, qreal max)
{
    if (!v.isDouble())
        invalid(QStringLiteral("数ではありません"));
    const double d = v.toDouble();
    // Both bounds are inclusive. NaN would slip through the two comparisons, since each is false
    // for it, hence the separate finite test.
    if (!std::isfinite(d) || d < min || d > max)
        invalid(QStringLiteral("%1 は %2〜%3 の外です").arg(d).arg(min).arg(max));
    return d;
}

qint32 integer(const QJsonValue &v, qint32 min, qint32 max)
{
    // The range check comes first, so the cast below only sees values that fit a qint32. A number
    // written 2.0 passes as 2, while 2.5 is refused.
    const qreal d = number(v, min, max);
    if (d != std::trunc(d))
        invalid(QStringLiteral("%1 は整数ではありません").arg(d));
    return qint32(d);
}

bool boolean(const QJsonValue &v)
{
    if (!v.isBool())
        invalid(QStringLiteral("true か false ではありません"));
    return v.toBool();
}

QString string(const QJsonValue &v, int maxLength, bool allowEmpty)
{
    if (!v.isString())
        invalid(QStringLiteral("文字列ではありません"));
    QString s = v.toString();
    // The length counts UTF-16 units, so a character outside the basic plane counts as two.
    if (s.size() > maxLength)
        invalid(QStringLiteral("%1 文字は長すぎます（%2 文字まで）").arg(s.size()).arg(maxLength));
    if (!allowEmpty && s.isEmpty())
        invalid(QStringLiteral("空です"));
    return s;
}

QJsonArray array(const QJsonValue &v, qsizetype maxSize)
{
    if (!v.isArray())
        invalid(QStringLiteral("配列 […] ではありません"));
    QJsonArray a = v.toArray();
    if (a.size() > maxSize)
        invalid(QStringLiteral("%1 個は多すぎます（%2 個まで）").arg(a.size()).arg(maxSize));
    return a;
}

QJsonValue required(const QJsonObject &o, const char16_t *key)
{
    const QJsonValue v = o.value(QString::fromUtf16(key));
    // Undefined means the key is absent. A key holding null gets past here and is left to the
    // caller's own type check.
    if (v.isUndefined())
        invalid(QStringLiteral("キー「%1」がありません").arg(QString::fromUtf16(key)));
    return v;
}

void formatAndVersion(const QJsonObject &o, const QString &format, int version)
{
    req(o, u"format", [&](const QJsonValue &f) {
        if (string(f, 32) != format)
            invalid(QStringLiteral("「%1」ではありません").arg(format));
        return 0;
    });
    // With both bounds equal to `version`, older and newer files alike are refused, and the
    // message shows the accepted number as the range.
    req(o, u"version", [&](const QJsonValue &v) { return integer(v, version, version); });
}

namespace {

QString tooLarge(qint64 maxBytes)
{
    return QStringLiteral("ファイルが大きすぎます（%1 バイトまで）").arg(maxBytes);
}

// The string that starts at the quote at `pos` of well-formed JSON, its escapes undone;
// `pos` ends past the closing quote.
QString jsonString(QStringView text, qsizetype &pos)
{
    QString out;
    // The loop leaves `pos` on the closing quote. There is little bounds checking on escapes
    // because the text has already been parsed successfully.
    for (++pos; pos < text.size() && text[pos] != u'"'; ++pos) {
        if (text[pos] != u'\\') {
            out += text[pos];
            continue;
        }
        const QChar escaped = text[++pos];
        switch (escaped.unicode()) {
        case u'b': out += u'\b'; break;
        case u'f': out += u'\f'; break;
        case u'n': out += u'\n'; break;
        case u'r': out += u'\r'; break;
        case u't': out += u'\t'; break;
        case u'u':
            out += QChar(char16_t(text.mid(pos + 1, 4).toUShort(nullptr, 16)));
            // Skips the four hex digits; the loop's own ++pos then moves on to the next character.
            pos += 4;
            break;
        default: out += escaped; // " \ /
        }
    }
    ++pos;
    return out;
}

// Refuses an object that holds a key twice, naming the path to the second one: Qt's
// reader would keep one of them without a word. `text` is a document the reader took.
void noDuplicateKeys(QStringView text)
{
    // One object or array that is still open. The stack of them, outermost first, spells the path
    // to the place being read: in {"a":[1,{"b":1,"b":2}]} the segments at the second "b" are "a",
    // "[1]" and "b", which path() joins as "a[1].b".
    struct Level
    {
        bool object;
        QSet<QString> keys;
        bool keyNext = true; // an object: the next string is a key
        qsizetype index = 0; // an array: the element being read
        QString segment;     // what names the child being read: "key" or "[i]"
    };
    std::vector<Level> levels;
    auto path = [&levels] {
        QString where;
        // A dot goes only between a key and what precedes it; an index follows directly.
        for (const Level &level : levels)
            where += (where.isEmpty() || level.segment.startsWith(u'[') ? QString() : QStringLiteral("."))
                + level.segment;
        return where;
    };
    // A value starts: in an array it is the element at the index.
    auto valueStarts = [&levels] {
        if (!levels.empty() && !levels.back().object)
            levels.back().segment = QStringLiteral("[%1]").arg(levels.back().index);
    };
    for (qsizetype pos = 0; pos < text.size();) {
        const QChar c = text[pos];
        if (c == u'{' || c == u'[') {
            valueStarts();
            levels.push_back({c == u'{', {}, true, 0, {}});
            ++pos;
        } else if (c == u'}' || c == u']') {
            levels.pop_back();
            ++pos;
        } else if (c == u',') {
            if (!levels.empty()) {
                Level &level = levels.back();
                // After a comma an object expects a key again, while in an array the flag stays
                // false and only the index counts.
                level.keyNext = level.object;
                ++level.index;
            }
            ++pos;
        } else if (c == u'"') {
            // A string is a key only directly inside an object and before its value; the same text
            // as a value or an array element must not be recorded.
            const bool key = !levels.empty() && levels.back().object && levels.back().keyNext;
            if (!key)
                valueStarts();
            const QString string = jsonString(text, pos);
            if (key) {
                Level &level = levels.back();
                level.keyNext = false;
                // Set before the duplicate test, so that the path thrown below already ends in the
                // repeated key.
                level.segment = string;
                if (level.keys.contains(string))
                    throw Invalid{QStringLiteral("同じキーが二度あります"), path()};
                level.keys.insert(string);
            }
        } else if (c.isSpace() || c == u':') {
            ++pos;
        } else {
            // A number, true, false or null.
            valueStarts();
            // Stops on the delimiter without consuming it, so the main loop still sees the comma
            // or closing bracket and updates the levels.
            while (pos < text.size() && !text[pos].isSpace() && text[pos] != u',' && text[pos] != u']'
                   && text[pos] != u'}')
                ++pos;
        }
    }
}

} // namespace

QJsonObject documentObject(const QByteArray &bytes, qint64 maxBytes)
{
    if (bytes.size() > maxBytes)
        invalid(tooLarge(maxBytes));
    QByteArray text = bytes;
    // The mark is removed before parsing, so error offsets count from the first real character.
    // The size limit above still includes its three bytes.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    // Qt's JSON reader replaces broken UTF-8; our files must be clean UTF-8. (The decoding
    // runs when its result becomes a QString.)
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(text);
    if (utf8.hasError())
        invalid(QStringLiteral("UTF-8 として読めないバイトがあります"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        const QByteArray before = text.left(error.offset);
        const qsizetype lineStart = before.lastIndexOf('\n') + 1;
        invalid(QStringLiteral("%1 行 %2 文字目: JSON として読めません（%3）")
                    .arg(before.count('\n') + 1)
                    .arg(QString::fromUtf8(before.mid(lineStart)).size() + 1)
                    .arg(error.errorString()));
    }
    if (!doc.isObject())
        invalid(QStringLiteral("全体が JSON のオブジェクト {…} ではありません"));
    // Must come after the parse: the scan pops levels and reads past backslashes trusting that
    // brackets and strings are complete.
    noDuplicateKeys(decoded);
    return doc.object();
}

std::optional<QByteArray> fileBytes(const QString &path, qint64 maxBytes, QString *reason)
{
    BoundedFile file = readBoundedFile(path, maxBytes);
    if (file.status == BoundedFile::Status::Ok)
        return std::move(file.bytes);
    if (reason) {
        switch (file.status) {
        case BoundedFile::Status::NotAFile: {
            const QFileInfo info(path);
            // exists() follows links, so a link whose target is gone counts as missing. It has to
            // be tested before the plain missing case to get its own message.
            if (info.isSymLink() && !info.exists())
                *reason = QStringLiteral("リンク先がありません（壊れたリンクか、輪になったリンクです）");
            else if (!info.exists())
                *reason = QStringLiteral("ファイルがありません");
            else if (info.isDir())
                *reason = QStringLiteral("フォルダーです");
            else
                *reason = QStringLiteral("通常のファイルではありません（FIFO や装置など）");
            break;
        }
        case BoundedFile::Status::TooLarge:
            *reason = tooLarge(maxBytes);
            break;
        default:
            *reason = file.errorString;
        }
    }
    return std::nullopt;
}

} // namespace JsonRules
