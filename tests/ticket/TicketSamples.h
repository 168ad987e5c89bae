#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

// The sample plug-ins shipped with the demo data, and temporary plug-in files for tests.
namespace TicketSamples {

inline QString path(const char *name)
{
    return qEnvironmentVariable("FB207_TEST_DATA") + QStringLiteral("/../../data/demo/plugins/")
           + QLatin1String(name);
}

inline QString barcodeSample() { return path("seiriken-barcode.json"); }
inline QString plainSample() { return path("seiriken-plain.json"); }

inline QJsonObject load(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("sample plug-in missing: %s", qPrintable(file));
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Writes `bytes` to a new file in `dir`; its path.
inline QString write(const QTemporaryDir &dir, const QByteArray &bytes)
{
    static int serial = 0;
    const QString file = dir.filePath(QStringLiteral("plugin%1.4SP").arg(++serial));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file));
    return file;
}

inline QString write(const QTemporaryDir &dir, const QJsonObject &plugin)
{
    return write(dir, QJsonDocument(plugin).toJson());
}

} // namespace TicketSamples
