#include "board/mdl207_000.h"

#include "board/Form1.h"
#include "board/Forms.h"
#include "board/PanelPicture.h"
#include "controls/M_Degit.h"
#include "platform/AppError.h"
#include "platform_gui/Faces.h"
#include "platform/Host.h"
#include "settings/SettingsStore.h"

#include <QLabel>

#include <array>

namespace {

// Label 1 of modes 2-11: pairs of modes share a text; the space is a half-width one.
constexpr std::array<const char16_t *, 5> kFirstTexts{
    u"な し", u"無 券", u"券なし", u"券無し", u"",
};

// Where the numbers of a mode start: the first label that gets one and its number; the
// following labels count up from there to the board's last label.
struct Numbering
{
    int firstLabel; // first label that gets a number
    int firstNumber;
};

Numbering numbering(int mode)
{
    if (mode == 0)
        return {1, 1};
    if (mode == 1)
        return {1, 0};
    // Even modes 2-10 continue 1, 2, ...; odd modes 3-11 skip the 1.
    return {2, mode % 2 == 0 ? 1 : 2};
}

QString errorText(int number, const QString &description)
{
    return QStringLiteral("エラーです！\r\n\r\nコード：%1\r\n\r\n内容：%2\r\n\r\n"
                          "モジュール：IniIO-SeirikenNumSet( )")
        .arg(number)
        .arg(description);
}

} // namespace

QString seiriNumText(int number, bool zeroPad)
{
    QString digits = zeroPad ? QStringLiteral("%1").arg(number, 2, 10, QChar(u'0'))
                             : QString::number(number);
    for (QChar &c : digits) {
        if (c >= u'0' && c <= u'9')
            c = QChar(u'０' + (c.unicode() - u'0'));
    }
    return digits;
}

QString seiriNumFirstText(int mode)
{
    if (mode < 2 || mode > 11)
        return {};
    return QString::fromUtf16(kFirstTexts[size_t((mode - 2) / 2)]);
}

void InitDegits(Form1 &board)
{
    for (int i = 1; i <= board.cellCount(); ++i) {
        board.Degit(i)->setDegitStyle(1);
        board.Degit(i)->ResetDegit(false);
    }
}

void SeirikenNumSet(Form1 &board, qint16 mode, qint16 zeroPad)
{
    try {
        QLabel *first = board.lblSeiriNum(1);
        if (mode < 2) {
            Faces::apply(first, QStringLiteral("M_NumC2"), 10);
        } else {
            Faces::apply(first, QStringLiteral("ＭＳ Ｐゴシック"), 10);
            first->setText(seiriNumFirstText(mode));
        }
        if (mode < 0 || mode > 11)
            return;
        const Numbering n = numbering(mode);
        const int count = board.cellCount() - (n.firstLabel - 1);
        for (int k = 0; k < count; ++k) {
            board.lblSeiriNum(n.firstLabel + k)->setText(seiriNumText(n.firstNumber + k, zeroPad != 0));
        }
    } catch (const AppError &e) {
        host().messageBox(&board, errorText(e.number(), e.description()), Host::Buttons::Ok,
                          Host::Icon::Critical, QStringLiteral("エラー！"));
    } catch (const std::exception &e) {
        // Anything else that went wrong while writing the labels.
        host().messageBox(&board, errorText(AppError::SubscriptOutOfRange, QString::fromUtf8(e.what())),
                          Host::Buttons::Ok, Host::Icon::Critical, QStringLiteral("エラー！"));
    }
}

void InitPanel(Forms &forms)
{
    SettingsStore &settings = forms.settings();
    settings.setNumber(Setting::UseAutoSeiriNum, 1);
    settings.setNumber(Setting::SeiriNumColorOff, kBacklightTints[0]);
    settings.setNumber(Setting::SeiriNumColorOn1, kBacklightTints[1]);
    settings.setNumber(Setting::SeiriNumColorOn2, kBacklightTints[2]);

    // One picture per backlight state: the lit ones glow in their state's tint.
    Form1 &board = forms.form1();
    board.useBuiltInPictures();
    board.setPicture(board.imgRes(0));

    forms.SetProp();
}
