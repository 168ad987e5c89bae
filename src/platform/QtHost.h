/*
 * Declares the desktop's implementation of Host. Callers reach it through host() once
 * installHost() has been given the object, which stays the caller's property and so must outlive
 * its time as the host in force.
 */
#pragma once

#include "platform/Host.h"

#include <QElapsedTimer>

// The host of the running program: real Qt dialogs, the real clock, real sleeps.
class QtHost final : public Host
{
public:
    QtHost();

    // The default arguments stand only in Host: a call through Host may leave out the last three,
    // one through QtHost must give them.
    Answer messageBox(QWidget *owner, const QString &text, Buttons buttons, Icon icon,
                      const QString &title) override;
    void sleep(int ms) override;
    void doEvents() override;
    QDateTime now() const override;
    qint64 monotonicMs() const override;
    bool openFolder(const QString &path) override;
    QString programFolder() const override;

    QString chooseFile(QWidget *owner, const QString &filter, const QString &title) override;
    QString chooseFolder(QWidget *owner, const QString &title) override;
    bool chooseColour(QWidget *owner, quint32 &colour, CustomColours &custom) override;
    int cellFormat(QWidget *owner, qint16 digits, qint16 &zeroMode, qint16 &shift,
                   qint16 &fillZero) override;
    void aboutBox(QWidget *owner, const QString &text) override;
    bool chooseDate(QWidget *owner, SystemTime &date) override;

private:
    // A QElapsedTimer has no meaningful reading until it is started.
    QElapsedTimer m_clock;
};
