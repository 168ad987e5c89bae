#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the built hy3tool and collects what it answered.
struct Hy3ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

inline Hy3ToolRun runHy3tool(const QStringList &args, const QString &workDir)
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    process.start(QStringLiteral(HY3TOOL_PATH), args);
    if (!process.waitForFinished(60000))
        qFatal("hy3tool did not finish");
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}
