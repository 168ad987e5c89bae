#pragma once

#include "board/LcdLayout.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

// What the two screens of an LCD fare display show, as texts in places, and their drawing.
// The left screen is the fare table (LcdLayout), the right one 「次は」 and the next stop
// large, the two after it smaller with their fares, the route and its destination, the
// time and a message line.

// One text on a screen: where it goes (its box; the text is fitted into it), what it says
// and what it is.
struct LcdText
{
    enum class Role { Heading, Page, Number, Fare, NextLabel, Next, After, AfterFare, Route, Clock, Message };
    Role role = Role::Heading;
    QRect box;
    QString text;
};

// The colours of a style: the white-based one (dark text on white) or the black-based one.
struct LcdStyle
{
    QColor ground;
    QColor text;
    QColor accent;    // 「次は」, the page, the route's number
    QColor cell;      // ground of a fare cell
    QColor numberBand; // ground of a cell's ticket number
    QColor numberText;
    static LcdStyle white();
    static LcdStyle black();
};

// What the screens are to show now.
struct LcdState
{
    BoardRoute route;
    std::optional<BoardRefresh> refresh; // none before the first stop
    QString message;
    int page = 0;         // of the fare table's pages
    int languageTurn = 0; // of the stop's names
    QDateTime now;
};

// Where the fare table and the next-stop panel lie in an LCD's picture of `screen`-sized
// screens (at the screens' own resolution): two screens side by side, the fare table on the
// left one; or one screen shared, the fare table on its left three fifths.
struct LcdPanes
{
    QSize picture;
    QRect fares;
    QRect stop;
};
LcdPanes lcdPanes(const QSize &screen, int screens);
// Where `r` of a picture of `from` pixels lands in the same picture drawn at `to` pixels.
QRect lcdScaled(const QRect &r, const QSize &from, const QSize &to);

// The texts of the fare table's page `state.page` on a screen of `screen` pixels: the
// heading, the page (「1/3」, only with pages), and each ticket in use with its number and
// fare as the refresh gave it (a fare of 0 or none, or below 0, shows no digits).
std::vector<LcdText> lcdFareTexts(const LcdState &state, const LcdFareTable &table);
// The texts of the next-stop panel of `screen` pixels: the stop in its language of the turn.
std::vector<LcdText> lcdStopTexts(const LcdState &state, const QSize &screen);

// Draws texts onto a screen's picture in the style, antialiased, each fitted into its box.
void drawLcdTexts(QImage &screen, const std::vector<LcdText> &texts, const LcdStyle &style);
