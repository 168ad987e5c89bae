/*
 * Runs the ticket page of the options dialog. A chosen path first passes the dialog's own check,
 * then SetPlgin fills the page through describe and the console through showOnConsole, and only
 * after that does the path appear in its box. Each half fetches the plug-in's values for itself,
 * so either can be called alone. The page keeps no copy of the plug-in: what is chosen lives in
 * the dialog's widgets, reached through m_c.
 */
#include "ticket/PlugInPage.h"

#include "platform/Host.h"
#include "platform/ResourceLibrary.h"
#include "ticket/PlugInServices.h"
#include "ticket/TicketDrawing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

struct Capability
{
    PlgInfo::Field field;
    const char16_t *label;
};

constexpr Capability kCapabilities[] = {
    {PlgInfo::PrintsDate, u"日付の印字 "},
    {PlgInfo::PrintsTime, u"時刻の印字 "},
    {PlgInfo::PrintsRoute, u"系統番号の印字 "},
    {PlgInfo::PrintsStopName, u"停名の印字 "},
    {PlgInfo::PrintsBarcode, u"バーコード印字 "},
};

QString yesNo(bool yes)
{
    return yes ? QStringLiteral("---> 可能") : QStringLiteral("---> 不可");
}

// The two editors share no base class that offers clear(), so each is tried in turn. A null box or
// one of another kind is left as it is.
void clearText(QWidget *box)
{
    if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        plain->clear();
    else if (auto *rich = qobject_cast<QTextEdit *>(box))
        rich->clear();
}

} // namespace

// Gives six lines for a plug-in without barcodes and ten for one with them. A capability counts as
// present only at exactly 1, while company switching counts from 1 upwards.
QStringList plugInPropertyLines(const PlgInfo &info)
{
    QStringList lines;
    for (const Capability &c : kCapabilities)
        lines << QString::fromUtf16(c.label) + yesNo(info[c.field] == 1);
    if (info[PlgInfo::PrintsBarcode] == 1) {
        lines << QStringLiteral("バーコード本数 ---> ") + QString::number(info[PlgInfo::BarcodeCount]);
        lines << QStringLiteral("バーコード系統方式 ")
                     + (info[PlgInfo::BarcodeScheme] == 1 ? QStringLiteral("---> 連番式")
                                                          : QStringLiteral("---> 系統番号＋往復フラグ"));
        lines << QStringLiteral("設定可能な系統範囲 ") + QStringLiteral("---> 1 ～ ")
                     + QString::number(info[PlgInfo::MaxRoute]);
        lines << QStringLiteral("停留所認識範囲 ---> ") + QString::number(info[PlgInfo::StopRangeFirst])
                     + QStringLiteral(" ～ ") + QString::number(info[PlgInfo::StopRangeLast]);
    }
    lines << QStringLiteral("社名切り替え:") + yesNo(info[PlgInfo::CompanySwitch] >= 1);
    return lines;
}

PlugInPage::PlugInPage(Controls controls) : m_c(std::move(controls)) {}

int PlugInPage::SetPlgin(const QString &path)
{
    if (describe(path) == 0)
        return 0;
    // The result is not needed, since describe has already accepted the path. A null picture is
    // skipped, so the answer is 2 even before the console exists.
    showOnConsole(path, m_c.picSeirikenPrev ? m_c.picSeirikenPrev() : nullptr, consoleCompanies());
    return 2;
}

int PlugInPage::describe(const QString &path)
{
    PlgInfo info;
    if (path.isEmpty() || KD4_GetPlgInfo(path, info) == 0)
        return 0;
    KD4_SetPlgComment(path, m_c.txtPlginComment);
    m_c.List1->clear();
    m_c.List1->addItems(plugInPropertyLines(info));
    return 1;
}

int PlugInPage::showOnConsole(const QString &path, QWidget *picture, QComboBox *companies)
{
    PlgInfo info;
    if (path.isEmpty() || KD4_GetPlgInfo(path, info) == 0)
        return 0;
    if (picture)
        picture->resize(ticketPixelSize(info));
    if (info[PlgInfo::CompanySwitch] >= 1)
        KD4_SetCorpAddList(path, companies);
    return 1;
}

void PlugInPage::Command1_Click()
{
    // The filter is a label, NUL, its pattern, then NUL twice to end the list.
    const QString path = Kd3FileDlg(m_c.owner, 0, QStringLiteral("整理券プラグイン(*.4SP)") + QChar(u'\0')
                                        + QStringLiteral("*.4SP") + QChar(u'\0') + QChar(u'\0'),
                                    QString(), QStringLiteral("プラグインの選択"));
    // acceptPath has already told the user why it refused, so a false ends here without a second
    // message.
    if (path.isEmpty() || (m_c.acceptPath && !m_c.acceptPath(path)))
        return;
    // Must come before SetPlgin: KD4_SetCorpAddList appends, so the former plug-in's names would
    // stay in front, and clearing afterwards would remove the new ones.
    if (QComboBox *companies = consoleCompanies())
        companies->clear();
    if (SetPlgin(path) != 0) {
        m_c.txtSeiriPlgDir->setText(path);
        return;
    }
    // The refusal's own text, then what made the file no plug-in.
    host().messageBox(m_c.owner, QStringLiteral("指定したファイルはプラグインでないか、内容が不正です\r\n")
                                     + ticketPluginRefusal(path),
                      Host::Buttons::Ok, Host::Icon::Critical, QStringLiteral("プラグインロードエラー"));
}

QComboBox *PlugInPage::consoleCompanies() const
{
    return m_c.Combo1 ? m_c.Combo1() : nullptr;
}

void PlugInPage::Command11_Click()
{
    m_c.txtSeiriPlgDir->clear();
    m_c.List1->clear();
    clearText(m_c.txtPlginComment);
}

void PlugInPage::chkUseSeiriPrev_Click()
{
    const bool on = m_c.chkUseSeiriPrev->isChecked();
    for (QWidget *frame : {m_c.Frame10, m_c.Frame7}) {
        frame->setEnabled(on);
        frame->setVisible(on);
    }
}

void PlugInPage::Command7_Click()
{
    SystemTime date;
    if (Call_dlg111(m_c.owner, date) == 0)
        return;
    // Month and day are padded to two digits, so 5 March 2024 gives 2024/03/05, a form
    // KD4_DrawSeiriken takes.
    m_c.Label10->setText(QStringLiteral("%1/%2/%3")
                             .arg(date.year)
                             .arg(date.month, 2, 10, QChar(u'0'))
                             .arg(date.day, 2, 10, QChar(u'0')));
}
