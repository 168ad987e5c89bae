#pragma once

#include "ticket/PlgInfo.h"

#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

// The lines of "上記プラグインのプロパティ：" for a plug-in's description: the five
// capabilities, the four barcode lines when it prints barcodes, and company switching.
QStringList plugInPropertyLines(const PlgInfo &info);

// The ticket page of the options dialog: choosing, describing and forgetting the ticket
// plug-in, showing the page's frames, and choosing the fixed ticket date. The dialog owns
// the widgets and hands them in; the console's preview picture and company list are
// fetched when needed, since the console may be created after the dialog.
class PlugInPage
{
public:
    struct Controls
    {
        QWidget *owner = nullptr;             // the options dialog, owner of its dialogs
        QLineEdit *txtSeiriPlgDir = nullptr;  // plug-in path
        QListWidget *List1 = nullptr;         // the plug-in's properties
        QWidget *txtPlginComment = nullptr;   // QTextEdit or QPlainTextEdit
        QCheckBox *chkUseSeiriPrev = nullptr;
        QWidget *Frame10 = nullptr;           // plug-in frame
        QWidget *Frame7 = nullptr;            // date frame
        QLabel *Label10 = nullptr;            // the fixed date, yyyy/mm/dd
        std::function<QWidget *()> picSeirikenPrev; // the console's preview picture
        std::function<QComboBox *()> Combo1;        // the console's company list
        // False (having said why) for a chosen path the settings cannot keep; none = any.
        std::function<bool(const QString &path)> acceptPath;
    };

    explicit PlugInPage(Controls controls);

    // Describes the plug-in at `path` on the page and sizes the console's preview for it.
    // 2 when accepted, 0 for an empty path or a file that is not a plug-in (nothing changes).
    int SetPlgin(const QString &path);
    // SetPlgin's two halves, each 0 when nothing changes: the page's (the plug-in's comment
    // and properties), and the console's, which needs no page: its preview `picture` sized
    // for the plug-in and the plug-in's companies added to `companies` (either may be null).
    int describe(const QString &path);
    static int showOnConsole(const QString &path, QWidget *picture, QComboBox *companies);

    // "...": choose a plug-in; a file that is not one is refused with a message and the
    // former choice stays.
    void Command1_Click();
    // The cross: forget the plug-in (the console's list and preview size stay).
    void Command11_Click();
    // The preview switch shows and enables the two frames of the page.
    void chkUseSeiriPrev_Click();
    // "日付選択...": choose the fixed date.
    void Command7_Click();

private:
    QComboBox *consoleCompanies() const;

    Controls m_c;
};
