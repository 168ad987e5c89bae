#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/resource.h>
#include <csignal>

// Runs the built hy3tool and collects what it answered.
struct Hy3ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// `fileSizeLimit` > 0: hy3tool may make no file larger than that many bytes, as on a disk
// that fills up while it writes. `addressSpaceLimit` > 0: hy3tool has no more memory than
// that many bytes, as on a small machine.
inline Hy3ToolRun runHy3tool(const QStringList &args, const QString &workDir, rlim_t fileSizeLimit = 0,
                             rlim_t addressSpaceLimit = 0)
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    process.setChildProcessModifier([fileSizeLimit, addressSpaceLimit] {
        if (fileSizeLimit > 0) {
            std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing
            rlimit limit{fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (addressSpaceLimit > 0) {
            rlimit limit{addressSpaceLimit, addressSpaceLimit};
            setrlimit(RLIMIT_AS, &limit);
        }
    });
    process.start(QStringLiteral(HY3TOOL_PATH), args);
    if (!process.waitForFinished(60000))
        qFatal("hy3tool did not finish");
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}
