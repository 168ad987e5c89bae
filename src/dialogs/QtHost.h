#pragma once

#include "platform/CoreHost.h"

// The host of the running program on a desktop: Qt's message boxes and choosers, the
// program's own dialogs and the desktop's file manager; time and sleeps as the core host.
class QtHost final : public CoreHost
{
public:
    Answer messageBox(QWidget *owner, const QString &text, Buttons buttons, Icon icon,
                      const QString &title) override;
    bool openFolder(const QString &path) override;
    bool openPage(const QString &path) override;
    QRect screenArea(const QRect &frame) const override;

    QString chooseFile(QWidget *owner, const QString &filter, const QString &title) override;
    QString chooseFolder(QWidget *owner, const QString &title) override;
    QString chooseSaveFile(QWidget *owner, const QString &filter, const QString &title,
                           const QString &suggested) override;
    bool chooseColour(QWidget *owner, quint32 &colour, CustomColours &custom) override;
    int cellFormat(QWidget *owner, qint16 digits, qint16 &zeroMode, qint16 &shift,
                   qint16 &fillZero) override;
    void aboutBox(QWidget *owner, const QString &text) override;
    bool chooseDate(QWidget *owner, SystemTime &date) override;
};
