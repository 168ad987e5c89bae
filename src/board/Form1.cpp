#include "board/Form1.h"

#include "board/BoardCapture.h"
#include "board/BoardRoutes.h"
#include "board/BoardFace.h"
#include "board/BoardMenu.h"
#include "board/Forms.h"
#include "board/LcdDisplay.h"
#include "board/PanelPicture.h"
#include "board/ScreenPlace.h"
#include "board/mdl207_000.h"
#include "boardmodel/BoardModels.h"
#include "console/frmCtl.h"
#include "controls/ChimeiCtl_B.h"
#include "controls/DegitText.h"
#include "controls/LiveName.h"
#include "controls/M_Degit.h"
#include "platform_gui/Colour.h"
#include "platform/DateText.h"
#include "platform_gui/Faces.h"
#include "platform/Host.h"
#include "platform/SideSettings.h"
#include "platform/Twips.h"
#include "settings/SettingsRecord.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIo.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// The model chosen in the side settings, or the standard one (with `problem` saying why)
// when that model is gone or its file is refused.
BoardModel modelOfSettings(QString &problem)
{
    const QString id = SideSettings::value(QLatin1String(SideSettings::kBoardModel), BoardModels::kStandardId).toString();
    QString reason;
    if (const auto model = BoardModels::find(id, BoardModels::userFolder(), &reason))
        return *model;
    problem = QStringLiteral("盤の型「%1」を使えません。標準の盤で始めます。\r\n\r\n%2").arg(id, reason);
    return BoardModels::standard();
}

// The client rectangle with its four corner pixels cut off (squares of `scale` pixels on a
// scaled board).
QRegion roundedRegion(const QRect &r, int scale)
{
    QRegion region(r);
    for (const QPoint &corner : {r.topLeft(), r.topRight() - QPoint(scale - 1, 0),
                                 r.bottomLeft() - QPoint(0, scale - 1),
                                 r.bottomRight() - QPoint(scale - 1, scale - 1)})
        region -= QRegion(corner.x(), corner.y(), scale, scale);
    return region;
}

// Re-enables a window when the scope ends, also when a dialog call fails.
struct EnableAgain
{
    QWidget *window;
    ~EnableAgain() { window->setEnabled(true); }
};

} // namespace

Form1::Form1(Forms &forms, QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
    m_forms(forms), m_model(modelOfSettings(m_modelProblem))
{
    // An LCD model chosen is shown over the standard board's cells.
    const BoardModel chosen = m_model;
    if (chosen.isLcd())
        m_model = BoardModels::standard();
    setWindowTitle(appTitle());
    m_face = new BoardFace(this);

    for (size_t i = 0; i < m_timeDegit.size(); ++i) {
        auto *clock = new M_Degit(m_face);
        clock->setKeta(2);
        clock->hide();
        m_timeDegit[i] = clock;
    }
    m_chimeiCtl = new ChimeiCtl_B(m_face);
    // The strip is restored with the board's values (flat edge, orange dots) like a saved
    // control: no resize, no drawing.
    m_chimeiCtl->readProperties(ChimeiCtl_B::boardProperties());
    m_chimeiCtl->setAttribute(Qt::WA_NoMousePropagation);
    m_pageRange = new QLabel(m_face);
    m_pageRange->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Faces::apply(m_pageRange, QStringLiteral("ＭＳ Ｐゴシック"), 11.25, true);
    m_pageRange->hide();

    setToolTip(QStringLiteral("ドラッグで移動します。右クリックでメニューを開きます。\n"
                              "運賃のコマをダブルクリックすると数字の表示形式を設定できます"));
    setLiveAccessibleName(m_chimeiCtl, [this] { return QStringLiteral("停名 ") + m_chimeiCtl->chimei(); });

    // A right-click anywhere on the board opens its menu; scaled, the face's drawing is
    // followed through the paint events of everything on it (the cells' filters are
    // installed as they are made).
    m_menu = new BoardMenu(*this);
    m_capture = new BoardCapture(*this, forms, *m_menu);
    new BoardRoutes(*this, forms, *m_menu);
    m_face->installEventFilter(this);
    for (QWidget *child : m_face->findChildren<QWidget *>())
        child->installEventFilter(this);

    // The next turn is set for its time (precise: a coarse timer's slack would make the
    // pages' times uneven).
    m_pageTimer = host().makeTimer(this, [this] { turnPage(); }, Qt::PreciseTimer);
    m_pageTimer->setSingleShot(true);
    buildCells();

    m_timer1 = host().makeTimer(this, [this] { Timer1_Timer(); });
    m_timer1->setInterval(1000);
    m_timer1->start();
    if (chosen.isLcd())
        hostLcd(&chosen);
}

const BoardModel &Form1::chosenModel() const
{
    return m_lcd ? m_lcdModel : m_model;
}

BoardDisplay &Form1::display()
{
    if (m_lcd)
        return *m_lcd;
    return *this;
}

void Form1::hostLcd(const BoardModel *model)
{
    delete m_lcd;
    m_lcd = nullptr;
    if (model) {
        LcdDisplay::Options options;
        options.style = model->lcd.black ? LcdStyle::black() : LcdStyle::white();
        options.message = model->lcd.message;
        options.pageSeconds = model->lcd.pageSeconds;
        options.languageSeconds = model->lcd.languageSeconds;
        options.screens = model->lcd.screens;
        m_lcdModel = *model;
        m_lcd = new LcdDisplay(options, this);
        m_lcd->setLedDrawing(m_ledDrawing);
        // Presses and the menu fall through to the board, which drags and opens it.
        m_lcd->show();
        m_lcd->raise();
        // The LED cells behind it turn no pages, unseen.
        m_pageTimer->stop();
    } else {
        updateTurns(m_turnsRow, true);
    }
    showStripIn();
    fitWindow();
}

QSize Form1::boardSize() const
{
    return m_lcd ? m_lcd->model().boardPixels() : m_model.boardPixels();
}

void Form1::buildCells()
{
    const BoardModel &model = m_model;
    const int cells = model.cells();
    m_degit.assign(size_t(cells + 1), nullptr);
    m_lblSeiriNum.assign(size_t(cells + 1), nullptr);

    // Each page's cells sit on a transparent widget of their own over the grid, so that a
    // page is shown or hidden at once.
    QRect grid;
    for (int k = 1; k <= model.cellsPerPage(); ++k)
        grid |= model.labelRect(k) | model.degitRect(k);
    const int pages = model.pageOf(cells) + 1;
    for (int p = 0; p < pages; ++p) {
        auto *page = new QWidget(m_face);
        page->setGeometry(grid);
        page->setVisible(p == 0);
        page->installEventFilter(this);
        m_pages.push_back(page);
    }

    auto makeCell = [&](int k, QWidget *parent, const QPoint &offset) {
        auto *label = new QLabel(parent);
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_NoMousePropagation);
        auto *digits = new M_Degit(parent);
        digits->setAttribute(Qt::WA_NoMousePropagation);
        if (k == 0) {
            Faces::apply(label, QStringLiteral("ＭＳ Ｐゴシック"), 11.25, true);
            label->setGeometry(fromTwips(model.infoLabel));
            digits->move(fromTwips(model.infoDegit).topLeft());
            label->hide();
            digits->hide();
        } else {
            Faces::apply(label, QStringLiteral("M_NumC2"), 9.75);
            label->setGeometry(model.labelRect(k).translated(-offset));
            digits->setKeta(qint16(model.digits));
            digits->move(model.degitRect(k).topLeft() - offset);
            describeCell(k, digits);
            // A board rebuilt while on screen shows its new cells with their page.
            label->show();
            digits->show();
        }
        m_lblSeiriNum[size_t(k)] = label;
        m_degit[size_t(k)] = digits;
        setSeiriNumColor(k, 0xFFFFFF);
        connect(digits, &M_Degit::DblClick, this, [this, k] { Degit_DblClick(k); });
        label->installEventFilter(this);
        digits->installEventFilter(this);
    };
    makeCell(0, m_face, QPoint());
    for (int k = 1; k <= cells; ++k)
        makeCell(k, m_pages[size_t(model.pageOf(k))], grid.topLeft());

    for (size_t i = 0; i < m_timeDegit.size(); ++i)
        m_timeDegit[i]->move(fromTwips(model.clock[i]).topLeft());
    m_chimeiCtl->placeWindow(model.stripRect().topLeft());
    m_chimeiCtl->raise();
    showStripIn();
    applyLedDrawing();
    m_pageRange->setGeometry(fromTwips(model.pageRange));
    m_pageRange->raise();
    m_routePages = 1;
    m_turns.clear();
    applyPage(0);
    schedulePageTurn();
    fitWindow();
}

void Form1::dropCells()
{
    m_pageTimer->stop();
    // The hidden cell 0 sits on the face, the others on their pages.
    delete m_degit[0];
    delete m_lblSeiriNum[0];
    for (QWidget *page : m_pages)
        delete page;
    m_pages.clear();
    m_degit.clear();
    m_lblSeiriNum.clear();
}

void Form1::setModel(const BoardModel &model)
{
    if (model.isLcd()) {
        if (!m_lcd || model != m_lcdModel) {
            hostLcd(&model);
            m_forms.option().boardModelChanged();
            m_forms.ctl().boardModelChanged();
        }
        return;
    }
    if (m_lcd) {
        hostLcd(nullptr);
        // The LED board is told again what the LCD was told since.
        if (model == m_model) {
            m_forms.option().boardModelChanged();
            m_forms.ctl().boardModelChanged();
            return;
        }
    }
    if (model == m_model)
        return;
    // The cells agree in their format (the format dialog sets all of them): cell 1's
    // carries over to the cells of the new model.
    const M_Degit *first = Degit(1);
    const qint16 zeroMode = first->ZeroMode(), shift = first->Shift(), fillZero = first->FillZero();
    dropCells();
    m_model = model;
    buildCells();
    InitDegits(*this);
    for (int k = 1; k <= cellCount(); ++k) {
        Degit(k)->setShift(shift);
        Degit(k)->setFillZero(fillZero);
        Degit(k)->setZeroMode(zeroMode);
    }
    // The pictures of the backlight states for the new face; the options show the one in force.
    useBuiltInPictures();
    m_forms.option().boardModelChanged();
    m_forms.ctl().boardModelChanged();
    update();
}

QImage &Form1::imgRes(int s)
{
    const size_t slot = size_t(s);
    if (m_builtInDue.at(slot)) {
        m_builtInDue[slot] = false;
        m_imgRes[slot] = builtInPanelPicture(m_model, s);
    }
    return m_imgRes[slot];
}

void Form1::useBuiltInPictures()
{
    m_builtInDue.fill(true);
}

void Form1::describeCell(int k, M_Degit *cell)
{
    cell->setToolTip(QStringLiteral("ダブルクリックで数字の表示形式を設定します"));
    // A cell reads as its ticket number and its fare.
    setLiveAccessibleName(cell, [this, k, cell] {
        const QString fare = DegitText::litText(cell->Value(), cell->ZeroMode(), cell->FillZero(),
                                                cell->Shift(), cell->Keta())
                                 .trimmed();
        return QStringLiteral("整理券 %1 運賃 %2")
            .arg(m_lblSeiriNum[size_t(k)]->text(), fare.isEmpty() ? QStringLiteral("表示なし") : fare);
    });
}

void Form1::fitWindow()
{
    m_face->resize(m_model.boardPixels());
    if (!m_faceImage.isNull())
        allocateFaceImage();
    redrawWholeFace();
    setFixedSize(boardSize() * m_scale);
    if (m_lcd)
        m_lcd->setGeometry(rect());
    if (m_loaded)
        setMask(roundedRegion(rect(), m_scale));
}

void Form1::setLastTicket(int lastTicket)
{
    const int pages = lastTicket > 0 ? m_model.pagesFor(lastTicket) : 1;
    if (pages == m_routePages)
        return;
    m_routePages = pages;
    updateTurns(m_turnsRow, true);
}

void Form1::updateTurns(int row, bool restart)
{
    // A page is in use where one of its cells shows a fare (or an information digit): a
    // ticket issued at a stop passed has one, a ticket still to come or below the section
    // started from shows 0 or nothing.
    std::vector<int> turns;
    for (int p = 0; p < m_routePages; ++p) {
        for (int k = m_model.firstCellOf(p); k <= std::min(m_model.lastCellOf(p), cellCount()); ++k) {
            bool number = false;
            if (Degit(k)->Value().toInt(&number) > 0 && number) {
                turns.push_back(p);
                break;
            }
        }
    }
    if (!restart && row == m_turnsRow && turns == m_turns)
        return;
    m_turns = std::move(turns);
    m_turnsRow = row;
    // The stop's turns start now, on the first page in use.
    m_turnsStartMs = m_pageOriginMs = host().monotonicMs();
    applyPage(m_turns.empty() ? 0 : m_turns.front());
    schedulePageTurn();
}

bool Form1::pagesPending() const
{
    return turningPages() && host().monotonicMs() - m_turnsStartMs < qint64(m_turns.size()) * pageMs();
}

void Form1::showPage(int page)
{
    page = std::clamp(page, 0, m_routePages - 1);
    // The turns go on as if the first page in use had been shown that many turns ago; a
    // page not in use is shown for a page's time before them.
    const auto at = std::find(m_turns.begin(), m_turns.end(), page);
    const qint64 turns = at != m_turns.end() ? at - m_turns.begin() : -1;
    m_pageOriginMs = host().monotonicMs() - turns * pageMs();
    applyPage(page);
    schedulePageTurn();
}

void Form1::turnPage()
{
    if (!turningPages())
        return;
    const qint64 elapsed = host().monotonicMs() - m_pageOriginMs;
    if (elapsed >= 0) {
        const int due = m_turns.at(size_t((elapsed / pageMs()) % qint64(m_turns.size())));
        if (due != m_page)
            applyPage(due);
    }
    schedulePageTurn();
}

qint64 Form1::pageMs() const
{
    return qint64(m_model.pageSeconds) * 1000;
}

bool Form1::turningPages() const
{
    return m_turns.size() > 1 && pageMs() > 0 && !m_lcd;
}

void Form1::applyPage(int page)
{
    m_page = page;
    for (size_t p = 0; p < m_pages.size(); ++p)
        m_pages[p]->setVisible(int(p) == page);
    // The range says which tickets the page holds while the route has more than one.
    const bool paged = m_routePages > 1;
    m_pageRange->setText(paged ? pageRangeText(page) : QString());
    m_pageRange->setVisible(paged);
}

void Form1::schedulePageTurn()
{
    if (!turningPages()) {
        m_pageTimer->stop();
        return;
    }
    // The next turn is due when this page's time is over, however late this one came.
    const qint64 elapsed = host().monotonicMs() - m_pageOriginMs;
    const qint64 left = elapsed < 0 ? -elapsed : pageMs() - elapsed % pageMs();
    m_pageTimer->start(int(std::clamp<qint64>(left, 1, pageMs())));
}

QString Form1::pageRangeText(int page) const
{
    return QStringLiteral("%1〜%2").arg(m_model.firstCellOf(page)).arg(m_model.lastCellOf(page));
}

Form1::~Form1()
{
    // Scaled, the face is a window of its own.
    if (!m_face->parentWidget())
        delete m_face;
}

const QImage &Form1::Picture() const
{
    return m_face->picture();
}

void Form1::setPicture(const QImage &picture)
{
    // A built-in picture is drawn again at the larger size in the glow look; any other is
    // enlarged smoothly.
    for (int s = 0; s < int(m_imgRes.size()); ++s) {
        if (!picture.isNull() && picture.cacheKey() == m_imgRes.at(size_t(s)).cacheKey()) {
            m_face->setPicture(picture, [model = m_model, s](qreal scale) {
                return builtInPanelPicture(model, s, scale);
            });
            return;
        }
    }
    m_face->setPicture(picture);
}

bool Form1::scaleFits(int scale) const
{
    const QRect area = host().screenArea(geometry());
    if (area.isEmpty())
        return true;
    const QSize size = boardSize() * scale;
    return size.width() <= area.width() && size.height() <= area.height();
}

int Form1::fittingScale(int wanted) const
{
    int scale = wanted == 2 || wanted == 3 ? wanted : 1;
    while (scale > 1 && !scaleFits(scale))
        --scale;
    return scale;
}

void Form1::setScale(int scale)
{
    scale = scale == 2 || scale == 3 ? scale : 1;
    if (scale == m_scale)
        return;
    m_scale = scale;
    const QSize size = m_model.boardPixels();
    if (scale == 1) {
        // The face is the board's own child again, drawn by the window system.
        m_face->hide();
        m_face->setAttribute(Qt::WA_DontShowOnScreen, false);
        m_face->setParent(this);
        m_face->move(0, 0);
        m_face->show();
        m_faceImage = QImage();
    } else if (m_face->parentWidget()) {
        // Scaled, the face is a window of its own that is never shown on screen: it still
        // draws, and the board draws it enlarged from a picture of it.
        m_face->setParent(nullptr);
        m_face->setAttribute(Qt::WA_DontShowOnScreen);
        m_face->resize(size);
        m_face->show();
    }
    if (scale > 1)
        allocateFaceImage();
    showStripIn();
    redrawWholeFace();
    setFixedSize(boardSize() * scale);
    if (m_lcd) {
        // The face, a child again, went on top.
        m_lcd->setGeometry(rect());
        m_lcd->raise();
    }
    if (m_loaded)
        setMask(roundedRegion(rect(), m_scale));
    update();
}

bool Form1::glowing() const
{
    return m_scale > 1 && m_ledDrawing == LedDrawing::Glow;
}

void Form1::allocateFaceImage()
{
    m_faceImage = QImage(m_model.boardPixels() * (glowing() ? m_scale : 1), QImage::Format_RGB32);
    m_faceImage.fill(Qt::black);
}

void Form1::setLedDrawing(LedDrawing drawing)
{
    if (drawing == m_ledDrawing)
        return;
    m_ledDrawing = drawing;
    applyLedDrawing();
    if (m_lcd)
        m_lcd->setLedDrawing(drawing);
    if (m_scale > 1) {
        allocateFaceImage();
        redrawWholeFace();
        update();
    }
}

void Form1::showStripIn()
{
    // Behind an LCD the strip is hidden: on X its window is the server's own, which the
    // server shows above the LCD's screens whatever the widgets' order.
    m_chimeiCtl->setVisible(!m_lcd);
    const bool shown = m_scale > 1 && !m_lcd;
    m_chimeiCtl->setShownIn(shown ? this : nullptr, m_model.stripRect().topLeft() * m_scale, m_scale);
}

void Form1::applyLedDrawing()
{
    m_face->setLedDrawing(m_ledDrawing);
    for (M_Degit *cell : m_degit)
        cell->setLedDrawing(m_ledDrawing);
    for (M_Degit *clock : m_timeDegit)
        clock->setLedDrawing(m_ledDrawing);
    m_chimeiCtl->setLedDrawing(m_ledDrawing);
}

quint32 Form1::seiriNumColor(int k) const
{
    return bgrFromColour(lblSeiriNum(k)->palette().color(QPalette::WindowText));
}

namespace {

void setTextColour(QLabel *label, quint32 colour)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colourFromBgr(colour));
    label->setPalette(pal);
}

} // namespace

void Form1::setSeiriNumColor(int k, quint32 colour)
{
    setTextColour(lblSeiriNum(k), colour);
}

void Form1::setSeiriNumColors(quint32 colour)
{
    for (int k = 1; k <= cellCount(); ++k)
        setSeiriNumColor(k, colour);
    setTextColour(m_pageRange, colour);
}

QMenu *Form1::modelMenu() const
{
    return m_menu->modelMenu();
}

void Form1::showRoute(const BoardRoute &route)
{
    setLastTicket(route.lastTicket);
}

void Form1::showRefresh(const BoardRefresh &refresh)
{
    for (int k = 1; k <= cellCount(); ++k)
        if (const auto &value = refresh.cells.at(size_t(k - 1)))
            Degit(k)->setValue(*value);
    // A new stop, or other tickets in use, start the turns again.
    updateTurns(refresh.row);
}

void Form1::showStopName(const QString &name)
{
    m_chimeiCtl->SetChimei(name);
}

void Form1::showLampTest()
{
    for (int k = 1; k <= cellCount(); ++k)
        Degit(k)->ResetDegit(true);
    // The refresh after the route set starts the turns again, whatever its stop.
    m_turnsRow = 0;
}

void Form1::showZeros()
{
    for (int k = 1; k <= cellCount(); ++k)
        Degit(k)->setValue(QVariant::fromValue<qint16>(0));
    m_turnsRow = 0;
}

void Form1::clearDisplay()
{
    m_chimeiCtl->SetChimei(QString());
    for (int k = 1; k <= cellCount(); ++k)
        Degit(k)->ResetDegit(false);
    // A dark board turns no pages.
    setLastTicket(0);
    m_timer1->stop();
    m_timeDegit[0]->setValue(QString());
    m_timeDegit[1]->setValue(QString());
}

void Form1::resumeDisplay()
{
    // A board without a clock keeps its timer stopped.
    if (!m_timeDegit[0]->isHidden())
        m_timer1->start();
}

void Form1::setDigitColours(const DigitColours &colours)
{
    // The fare cells and the clock; the hidden information cell 0 keeps its own colours.
    auto colour = [&colours](M_Degit *digits) {
        digits->setBackColor(colours.back);
        digits->setBaseForeColor(colours.base);
        digits->setDegitForeColor(colours.lit);
    };
    for (int k = 1; k <= cellCount(); ++k)
        colour(Degit(k));
    for (M_Degit *clock : m_timeDegit)
        colour(clock);
}

void Form1::setNumbersShown(bool shown)
{
    for (int k = 1; k <= cellCount(); ++k)
        lblSeiriNum(k)->setVisible(shown);
}

void Form1::setNumberTexts(qint16 style, qint16 zeroPad)
{
    SeirikenNumSet(*this, style, zeroPad);
}

void Form1::setStripColours(quint32 back, quint32 fore)
{
    m_chimeiCtl->setBackColor(back);
    m_chimeiCtl->setForeColor(fore);
}

void Form1::setStripFace(qint16 fontMode, bool bold, bool unlitDots)
{
    m_chimeiCtl->setFontMode(fontMode);
    m_chimeiCtl->setFontBold(bold);
    m_chimeiCtl->setUnlitDots(unlitDots);
}

void Form1::setStripPace(qint16 speed, int startWait)
{
    m_chimeiCtl->setSpeed(speed);
    m_chimeiCtl->setScrollStartWait(startWait);
}

qint16 Form1::stripSpeed() const
{
    return qint16(m_chimeiCtl->Speed());
}

int Form1::stripStartWait() const
{
    return m_chimeiCtl->ScrollStartWait();
}

BoardDisplay::CellFormat Form1::cellFormat(int k) const
{
    const M_Degit *cell = Degit(k);
    return {cell->ZeroMode(), cell->Shift(), cell->FillZero()};
}

void Form1::setCellFormat(int k, const CellFormat &format)
{
    M_Degit *cell = Degit(k);
    cell->setZeroMode(format.zeroMode);
    cell->setShift(format.shift);
    cell->setFillZero(format.fillZero);
}

void Form1::blankCells()
{
    for (int k = 1; k <= cellCount(); ++k)
        Degit(k)->setValue(QStringLiteral(" "));
}

BoardDisplay::NameProgress Form1::nameProgress() const
{
    const ChimeiCtl_B &strip = *m_chimeiCtl;
    NameProgress progress;
    progress.comingIntoView = strip.isScrolling() && strip.stripTop() > 0;
    progress.firstReading = strip.isScrolling() && strip.passesRead() == 0;
    progress.midPass = strip.isMidPass();
    return progress;
}

QColor Form1::dotColour() const
{
    return colourFromBgr(m_chimeiCtl->ForeColor());
}

void Form1::drawPicture(QPainter &painter, const QRect &target, const QRegion &parts)
{
    // The controls draw themselves at the painter's scale (the glow look at any scale).
    const QSize size = pictureSize();
    const QRegion drawn = parts.isEmpty() ? QRegion(QRect(QPoint(0, 0), size)) : parts;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(qreal(target.width()) / size.width(), qreal(target.height()) / size.height());
    painter.setClipRegion(drawn);
    painter.fillRect(drawn.boundingRect(), Qt::black);
    render(&painter, drawn.boundingRect().topLeft(), drawn);
    painter.restore();
}

// The region was handed to the window system with the window; nothing to release here.
void Form1::DeleteRgn() {}

void Form1::GetFormInfo(SettingsRecord &record) const
{
    record.BoardPos.BoardLeft = x() * kTwipsPerPixel;
    record.BoardPos.BoardTop = y() * kTwipsPerPixel;
}

void Form1::SetFormInfo(const SettingsRecord &record)
{
    // The board has no frame: its inside is the whole window.
    ScreenPlace::placeInside(this, QPoint(int(std::lround(record.BoardPos.BoardLeft / double(kTwipsPerPixel))),
                                          int(std::lround(record.BoardPos.BoardTop / double(kTwipsPerPixel)))));
}

void Form1::GetFormInfo() const
{
    GetFormInfo(m_forms.record());
}

void Form1::SetFormInfo()
{
    SetFormInfo(m_forms.record());
}

void Form1::Form_Load()
{
    if (m_loaded)
        return;
    m_loaded = true;

    // A build's first start writes the demo's settings before anything reads them, so that
    // this start already shows the demo as the next ones will, the side file's choices too.
    writeFirstStart();

    InitDegits(*this);
    InitPanel(m_forms);
    // The options dialog is told the board's kind now; it builds its controls only when it is
    // first opened, and shows the kind then.
    m_forms.option().showBoardKind(chosenModel().isLcd());

    frmCtl &ctl = m_forms.ctl();

    move(0, 0);
    // The console's whole frame in the bottom-right corner, clear of task bars.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        ctl.placeInCorner(screen->availableGeometry());

    // A scale kept from a larger screen gives way to the largest that fits this one; the
    // choice stays kept for when the larger screen is back.
    setScale(fittingScale(SideSettings::value(QLatin1String(SideSettings::kBoardScale), 1).toInt()));
    setLedDrawing(LedLook::fromKey(SideSettings::value(QLatin1String(SideSettings::kLedDrawing)).toString()));
    setMask(roundedRegion(rect(), m_scale));
    update();

    // The settings of the last run; they end by putting the board where it was.
    LoadIni(m_forms);
    if (!m_modelProblem.isEmpty())
        host().messageBox(this, m_modelProblem, Host::Buttons::Ok, Host::Icon::Warning);

    // The console is shown once it is in its place, so that the window manager maps it
    // there rather than moving it after it has placed it itself.
    ctl.show();
    ctl.raise();
}

void Form1::Form_MouseDown(Qt::MouseButton button, const QPoint &globalPos)
{
    if (button != Qt::LeftButton)
        return;
    // The window system moves the window as if its title bar were dragged; where it
    // cannot, the board follows the mouse itself until the button is released.
    if (QWindow *window = windowHandle(); window && window->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = globalPos - pos();
}

void Form1::Timer1_Timer()
{
    const QString now = DateText::time(host().now());
    TimeDegit(0)->setValue(now.mid(0, 2).toInt());
    TimeDegit(1)->setValue(now.mid(3, 2).toInt());
}

void Form1::Degit_DblClick(int k)
{
    M_Degit *cell = Degit(k);
    if (!cell->UserSet())
        return;
    QWidget &console = m_forms.ctl();
    console.setEnabled(false);
    const EnableAgain enableAgain{&console};

    if (cell->ShowSetDlg() != 1)
        return;
    const qint16 zeroMode = cell->ZeroMode(), shift = cell->Shift(), fillZero = cell->FillZero();
    for (int i = 1; i <= cellCount(); ++i) {
        M_Degit *d = Degit(i);
        const QVariant value = d->Value();
        d->setShift(shift);
        d->setFillZero(fillZero);
        d->setZeroMode(zeroMode);
        d->setValue(value);
    }
}

void Form1::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    if (m_scale == 1) {
        p.fillRect(event->rect(), Qt::black); // the face covers it
        return;
    }
    if (!m_faceDirty.isEmpty())
        renderFace();
    const QRect r = event->rect();
    if (glowing()) {
        p.drawImage(r, m_faceImage, r);
        return;
    }
    // Whole face pixels, each drawn as a square (no smoothing: nearest pixel).
    const QRect source(QPoint(r.left() / m_scale, r.top() / m_scale),
                       QPoint(r.right() / m_scale, r.bottom() / m_scale));
    p.drawImage(QRect(source.topLeft() * m_scale, source.size() * m_scale), m_faceImage, source);
}

void Form1::renderFace()
{
    // A scroll step draws the strip's window alone: a widget that paints all its pixels and
    // has nothing on it (nothing on this face overlaps another) is drawn by itself, rather
    // than the whole face being walked through for it.
    QWidget *source = m_face;
    QRegion region = m_faceDirty;
    QPoint at;
    QWidget *alone = m_dirtyAlone;
    if (alone && alone != m_face && alone->testAttribute(Qt::WA_OpaquePaintEvent)
        && alone->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty()) {
        source = alone;
        at = alone->mapTo(m_face, QPoint());
        region.translate(-at);
    }
    const QPoint target = at + region.boundingRect().topLeft();
    const QWidget::RenderFlags flags =
        source == m_face ? QWidget::DrawWindowBackground | QWidget::DrawChildren : QWidget::DrawChildren;
    m_renderingFace = true;
    if (glowing()) {
        // The face drawn at the board's size, its lights in the glow look.
        QPainter face(&m_faceImage);
        face.scale(m_scale, m_scale);
        source->render(&face, target, region, flags);
    } else {
        source->render(&m_faceImage, target, region, flags);
    }
    m_renderingFace = false;
    m_faceDirty = QRegion();
    m_dirtyAlone = nullptr;
}

void Form1::redrawWholeFace()
{
    m_faceDirty = QRegion(QRect(QPoint(0, 0), m_model.boardPixels()));
    m_dirtyAlone = nullptr;
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ContextMenu) {
        contextMenuEvent(static_cast<QContextMenuEvent *>(event));
        return true;
    }
    if (event->type() == QEvent::Paint && m_scale > 1 && !m_renderingFace) {
        // What the face drew anew, in face pixels, then in board pixels.
        auto *widget = static_cast<QWidget *>(watched);
        const QPoint offset = widget == m_face ? QPoint() : widget->mapTo(m_face, QPoint());
        const QRegion drawn = static_cast<QPaintEvent *>(event)->region().translated(offset);
        m_dirtyAlone = m_faceDirty.isEmpty() || m_dirtyAlone == widget ? widget : nullptr;
        m_faceDirty += drawn;
        const QRect r = drawn.boundingRect();
        update(QRect(r.topLeft() * m_scale, r.size() * m_scale));
        // The face's own window is never on screen: what it would draw there is drawn once,
        // into the board's picture of it, when the board paints.
        return true;
    }
    return false;
}

void Form1::contextMenuEvent(QContextMenuEvent *event)
{
    m_menu->popup(event->globalPos());
}

bool Form1::forwardToFace(QMouseEvent *event)
{
    // The LED cells behind an LCD are not the board's to click.
    if (m_scale == 1 || m_lcd)
        return false;
    const QPoint pos = event->position().toPoint();
    const QPoint at(pos.x() / m_scale, pos.y() / m_scale);
    QWidget *target = m_face->childAt(at);
    // Between the cells of a page lies the picture, which drags the board.
    if (!target || std::find(m_pages.begin(), m_pages.end(), target) != m_pages.end())
        return false;
    // The same device and time as the original: the device remembers its last press, and
    // a press of time 0 would keep the next real press from making a double-click.
    const QPointF local(target->mapFrom(m_face, at));
    QMouseEvent forwarded(event->type(), local, local, event->globalPosition(), event->button(),
                          event->buttons(), event->modifiers(), event->pointingDevice());
    forwarded.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(target, &forwarded);
    return true;
}

void Form1::mouseDoubleClickEvent(QMouseEvent *event)
{
    forwardToFace(event);
}

void Form1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Form_Load();
}

void Form1::closeEvent(QCloseEvent *event)
{
    // The board has no close button of its own, but the window manager can close it
    // (Alt+F4): that is closing the program, which the console asks about.
    event->ignore();
    m_forms.ctl().close();
}

void Form1::mousePressEvent(QMouseEvent *event)
{
    if (forwardToFace(event))
        return;
    Form_MouseDown(event->button(), event->globalPosition().toPoint());
}

void Form1::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging && forwardToFace(event))
        return;
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void Form1::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging && forwardToFace(event))
        return;
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}
