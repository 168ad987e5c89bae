#pragma once

#include "platform/Host.h"

#include <QElapsedTimer>

// The host of a program without windows (the tools), and the host in force until the
// program installs its desktop host: it sleeps, runs events, keeps time and runs timers
// with Qt Core (its timers are QTimers on the event loop).
// A message goes to standard error and is answered Ok, or No when it asks; the choosers
// choose nothing and no file manager opens.
class CoreHost : public Host
{
public:
    CoreHost();

    Answer messageBox(QWidget *owner, const QString &text, Buttons buttons, Icon icon,
                      const QString &title) override;
    void sleep(int ms) override;
    void doEvents() override;
    QDateTime now() const override;
    qint64 monotonicMs() const override;
    bool openFolder(const QString &path) override;
    bool openPage(const QString &path) override;
    QRect screenArea(const QRect &frame) const override;
    QString programFolder() const override;

    QString chooseFile(QWidget *owner, const QString &filter, const QString &title) override;
    QString chooseFolder(QWidget *owner, const QString &title) override;
    QString chooseSaveFile(QWidget *owner, const QString &filter, const QString &title,
                           const QString &suggested) override;
    bool chooseColour(QWidget *owner, quint32 &colour, CustomColours &custom) override;
    int cellFormat(QWidget *owner, qint16 digits, qint16 &zeroMode, qint16 &shift,
                   qint16 &fillZero) override;
    void aboutBox(QWidget *owner, const QString &text) override;
    bool chooseDate(QWidget *owner, SystemTime &date) override;

protected:
    std::unique_ptr<HostTimer> createTimer(QObject *context, std::function<void()> onTimeout,
                                           Qt::TimerType type) override;

private:
    QElapsedTimer m_clock;
};

// Message texts join their lines with CR LF, as the data files do; Qt and terminals want LF.
QString plainLines(QString text);
