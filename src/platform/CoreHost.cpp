#include "platform/CoreHost.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

namespace {

// Not owned: the installed host must outlive its use here, and installing null brings the core
// host back.
Host *g_installed = nullptr;

} // namespace

Host &host()
{
    static CoreHost coreHost;
    return g_installed ? *g_installed : coreHost;
}

void installHost(Host *h)
{
    g_installed = h;
}

namespace {

// A static inside the function is built at first use, so the title does not depend on the order in
// which globals are set up.
QString &executableTitle()
{
    static QString title;
    return title;
}

} // namespace

QString appTitle()
{
    const QString &title = executableTitle();
    // The built-in name serves until a title is set, and also when the path given had no file
    // name.
    return title.isEmpty() ? QStringLiteral(FB207_BASE_NAME) : title;
}

void setAppTitleFromExecutable(const QString &executablePath)
{
    // The file's name as the user gave it (a copy or a link named FB-208 is FB-208),
    // without the ".exe" of Windows.
    QString name = QFileInfo(executablePath).fileName();
    // Only this ending is cut, so "FB-208.EXE" becomes "FB-208" while other dots in a name stay.
    if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    executableTitle() = name;
}

QString plainLines(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

CoreHost::CoreHost()
{
    m_clock.start();
}

Host::Answer CoreHost::messageBox(QWidget *, const QString &text, Buttons buttons, Icon,
                                  const QString &title)
{
    const QString line = (title.isEmpty() ? appTitle() : title) + QStringLiteral(": ")
                         + plainLines(text) + u'\n';
    std::fputs(line.toLocal8Bit().constData(), stderr);
    // A question gets No, so nothing is agreed to without a user.
    return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
}

void CoreHost::sleep(int ms)
{
    // A negative value would turn into a huge wait in the unsigned cast.
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

void CoreHost::doEvents()
{
    QCoreApplication::processEvents();
}

QDateTime CoreHost::now() const
{
    return QDateTime::currentDateTime();
}

qint64 CoreHost::monotonicMs() const
{
    // Counts from the construction of this host, so only differences between two readings mean
    // anything.
    return m_clock.elapsed();
}

std::unique_ptr<HostTimer> CoreHost::createTimer(QObject *context, std::function<void()> onTimeout,
                                                 Qt::TimerType type)
{
    return makeEventLoopTimer(context, std::move(onTimeout), type);
}

bool CoreHost::openFolder(const QString &)
{
    return false;
}

bool CoreHost::openPage(const QString &)
{
    return false;
}

QRect CoreHost::screenArea(const QRect &) const
{
    return {};
}

QString CoreHost::programFolder() const
{
    return QCoreApplication::applicationDirPath();
}

QString CoreHost::chooseFile(QWidget *, const QString &, const QString &)
{
    return QString();
}

QString CoreHost::chooseFolder(QWidget *, const QString &)
{
    return QString();
}

QString CoreHost::chooseSaveFile(QWidget *, const QString &, const QString &, const QString &)
{
    return QString();
}

bool CoreHost::chooseColour(QWidget *, quint32 &, CustomColours &)
{
    return false;
}

int CoreHost::cellFormat(QWidget *, qint16, qint16 &, qint16 &, qint16 &)
{
    // 0 is the dialog's cancel, and the caller's values stay untouched.
    return 0;
}

void CoreHost::aboutBox(QWidget *, const QString &)
{
}

bool CoreHost::chooseDate(QWidget *, SystemTime &)
{
    return false;
}
