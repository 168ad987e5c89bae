#include "settings/SeiriNumStandIn.h"

#if !__has_include("board/mdl207_000.h")

#include "board/Form1.h"

#include <QLabel>

namespace {

QString fullWidth(int number, bool zeroPad)
{
    QString text = zeroPad ? QStringLiteral("%1").arg(number, 2, 10, QChar(u'0'))
                           : QString::number(number);
    for (QChar &c : text)
        c = QChar(c.unicode() - u'0' + u'０');
    return text;
}

} // namespace

void SeirikenNumSet(Form1 &board, qint16 mode, qint16 zeroPad)
{
    static const char16_t *const firstTexts[] = {u"な し", u"な し", u"無 券", u"無 券", u"券なし",
                                                 u"券なし", u"券無し", u"券無し", u"", u""};
    if (mode >= 2)
        board.lblSeiriNum(1)->setText(mode <= 11 ? QString::fromUtf16(firstTexts[mode - 2]) : QString());
    if (mode < 0 || mode > 11)
        return;
    // Mode 0 counts from 1, mode 1 from 0; the others label cell 1 with a word and count on
    // from 1 (even modes) or 2 (odd modes).
    const int firstLabel = mode < 2 ? 1 : 2;
    const int offset = mode == 0 ? 0 : (mode == 1 || mode % 2 == 0) ? -1 : 0;
    for (int label = firstLabel; label <= 60; ++label)
        board.lblSeiriNum(label)->setText(fullWidth(label + offset, zeroPad != 0));
}

#endif
