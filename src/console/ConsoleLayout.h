#pragma once

#include "platform/Twips.h"

#include <QRect>
#include <QRegion>
#include <QString>

#include <array>

// Where every control of the console sits, in twips (15 twips are one pixel), relative to
// its container. The console is drawn from these numbers; docs/design/console.md shows the plan.
namespace ConsoleLayout {

constexpr QRect twips(const QRect &r)
{
    return fromTwips(r);
}

// The window: folded in it ends left of the ticket preview.
constexpr int kClosedWidth = 5385;
constexpr int kHeight = 2640;

// The two route-entry panels lie on each other.
constexpr QRect kPanel(60, 45, 1965, 2520);
constexpr QRect kPanelReset(90, 2145, 1785, 315);

// Keypad panel: route display, separator, section display; then the keys.
constexpr std::array<QRect, 3> kDisplays{
    QRect(90, 165, 990, 315), QRect(1080, 165, 180, 315), QRect(1260, 165, 615, 315)};
constexpr int kRouteDigits = 5;
constexpr int kSectionDigits = 3;
constexpr int kKeyWidth = 450;
constexpr int kKeyHeight = 390;
constexpr int kKeysLeft = 300;
constexpr int kKeysTop = 540;

// Row and column of each key: 7 8 9 / 4 5 6 / 1 2 3 / 0 系統 区間.
constexpr std::array<QPoint, 12> kKeyCells{
    QPoint(0, 3), QPoint(0, 2), QPoint(1, 2), QPoint(2, 2), QPoint(0, 1), QPoint(1, 1),
    QPoint(2, 1), QPoint(0, 0), QPoint(1, 0), QPoint(2, 0), QPoint(1, 3), QPoint(2, 3)};

constexpr QRect keyGeometry(int key)
{
    const QPoint cell = kKeyCells.at(size_t(key));
    return QRect(kKeysLeft + cell.x() * kKeyWidth, kKeysTop + cell.y() * kKeyHeight, kKeyWidth,
                 kKeyHeight);
}

// The visible, clickable part of a key, in pixels of the key: the rounded rectangle
// from (2, 2) to (28, 25) with a 2 x 2 corner ellipse, i.e. 26 x 23 pixels less a pixel
// at each corner.
inline QRegion keyRegion()
{
    const QRect inside(QPoint(2, 2), QPoint(27, 24));
    QRegion region(inside);
    for (const QPoint &corner : {inside.topLeft(), inside.topRight(), inside.bottomLeft(),
                                 inside.bottomRight()})
        region -= QRegion(corner.x(), corner.y(), 1, 1);
    return region;
}

// List panel: five route lists under "系　統", three section lists under "区間".
constexpr int kListWidth = 210;
constexpr int kListTop = 390;
constexpr int kListItemPixels = 11;
constexpr int kListHeight = (10 * kListItemPixels + 4) * kTwipsPerPixel;
constexpr int kKeitoListsLeft = 90;
constexpr int kKukanListsLeft = 1230;
constexpr QRect kKeitoCaption(kKeitoListsLeft, 135, 5 * kListWidth, 225);
constexpr QRect kKukanCaption(kKukanListsLeft, 135, 3 * kListWidth, 225);

constexpr QRect keitoListGeometry(int i)
{
    return QRect(kKeitoListsLeft + i * kListWidth, kListTop, kListWidth, kListHeight);
}
constexpr QRect kukanListGeometry(int i)
{
    return QRect(kKukanListsLeft + i * kListWidth, kListTop, kListWidth, kListHeight);
}

// Right of the panels.
constexpr QRect kStepBack(2085, 45, 1290, 555);
constexpr QRect kStepForward(3435, 45, 1425, 555);
constexpr QRect kDisplayClear(2115, 660, 1260, 255);
constexpr QRect kOptions(2085, 945, 585, 285);
constexpr QRect kVersion(2685, 945, 690, 285);

// The scroll settings of the strip and the late-night switch.
constexpr QRect kScrollFrame(3435, 630, 1860, 1290);
constexpr std::array<QRect, 2> kScrollCaptions{QRect(90, 195, 990, 210), QRect(90, 615, 990, 210)};
constexpr std::array<QRect, 2> kScrollValues{QRect(1080, 195, 690, 210), QRect(1080, 615, 690, 210)};
constexpr std::array<QRect, 2> kScrollBars{QRect(90, 405, 1680, 195), QRect(90, 825, 1680, 195)};
constexpr QRect kLateNight(90, 1035, 1680, 225);

// Backlight.
constexpr QRect kBacklightFrame(3435, 1950, 1860, 615);
constexpr QRect backlightButtonGeometry(int i)
{
    return QRect(90 + i * 570, 240, 555, 315);
}

// Announcements.
constexpr QRect kTapeFrame(2085, 1260, 1290, 1275);
constexpr QRect kTapeBack(75, 225, 585, 690);
constexpr QRect kTapeNext(660, 225, 570, 690);
constexpr QRect kTapeStop(75, 930, 585, 300);
constexpr QRect kTapeSet(660, 930, 570, 300);

// Ticket preview, uncovered when the window opens to its full width.
constexpr QRect kPreviewToggle(4935, 45, 330, 300);
constexpr QRect kPreviewCaption(5370, 135, 1350, 225);
constexpr QRect kPreviewPicture(5415, 390, 3300, 1395);
constexpr QRect kCompanyList(5430, 2160, 3000, 300);

// The credit lines that end the version box.
inline const std::array<QString, 4> kCredits{
    QStringLiteral("路線バス運賃表示器シミュレーター"),
    QStringLiteral("Copyright (C) FB-207 開発チーム"),
    QStringLiteral("GNU GPL 3 以降 (GPL-3.0-or-later) で配布、無保証です"),
    QStringLiteral("DSEG フォント・東雲フォント・JIS X 0208 16 ドット明朝・IPAフォントを使用しています"),
};

} // namespace ConsoleLayout
