#include "record/LivePictures.h"

#include "board/BoardDisplay.h"
#include "board/Form1.h"
#include "board/Forms.h"
#include "fare/DataIo.h"
#include "platform/Host.h"
#include "record/RideCaption.h"
#include "record/RideFrame.h"
#include "record/RideTitle.h"

#include <QPainter>

#include <cmath>
#include <optional>

namespace {

class LivePictures final : public LiveRecording::Pictures
{
public:
    LivePictures(Form1 &board, Forms &forms, const LiveRecording::Choices &choices)
        : m_board(board), m_forms(forms), m_choices(choices)
    {
        layOut();
        m_frameSize = m_painter->layout().frame;
        if (choices.title)
            m_title = titleCard(caption(), m_frameSize, display().dotColour(),
                                std::max(1, int(std::lround(bandScale()))));
    }

    QSize size() const override { return m_frameSize; }
    int titleMs() const override { return m_choices.title ? kTitleMs : 0; }
    QRect changed() const override { return m_changed; }
    const QImage &picture(qint64 videoMs) override;

private:
    // The board as the console tells it what to show (the LED board, or the LCD it hosts).
    BoardDisplay &display() { return m_forms.board(); }
    // The band's scale: the board's in the picture, in the board's own pixels.
    qreal bandScale() const { return m_painter->layout().scale * m_unit; }
    void layOut();
    // The route set on the console, read again when another one is set.
    const RideCaption &caption();
    const QImage &band();

    Form1 &m_board;
    Forms &m_forms;
    const LiveRecording::Choices m_choices;
    QSize m_frameSize;
    const BoardDisplay *m_laidOutFor = nullptr;
    QSize m_laidOutSize; // of the board's picture
    LedDrawing m_laidOutDrawing = LedDrawing::Pixels;
    // Pixels of the board's picture to one of its own: the LED board's picture is the
    // window as shown (its scale), the LCD draws itself anew at any size (1).
    int m_unit = 1;
    std::optional<FramePainter> m_painter;
    QImage m_title;
    QImage m_kept;      // the frame of a board's-size recording whose board changed size
    QRect m_changed;
    QString m_routeKey;
    RideCaption m_caption;
    std::optional<RideBand> m_band;
    QString m_bandSays;
    QImage m_bandPicture;
};

void LivePictures::layOut()
{
    BoardDisplay &board = display();
    m_laidOutFor = &board;
    m_laidOutSize = board.pictureSize();
    m_laidOutDrawing = board.ledDrawing();
    const int own = std::max(1, board.model().boardPixels().width());
    m_unit = std::max(1, int(std::lround(qreal(m_laidOutSize.width()) / own)));
    // At the board's size, the scale it is shown at.
    const int scale = std::max(1, m_board.scale() / m_unit);
    const int bandHeight = m_choices.band ? kBandHeight * m_unit : 0;
    const FrameSize size = m_choices.fullHd ? FrameSize::Hd1080 : FrameSize::Board;
    m_painter.emplace(frameLayout(m_laidOutSize, bandHeight, size, scale, board.ledDrawing(), board.drawsAtAnySize()));
    m_band.reset();
    m_bandSays.clear();
}

const RideCaption &LivePictures::caption()
{
    const DataIo &data = m_forms.data();
    const QString key = data.DataCount > 0 ? data.KeitoNo : QString();
    if (key != m_routeKey || !m_caption.date.isValid()) {
        m_routeKey = key;
        m_caption = key.isEmpty() ? RideCaption{} : rideCaption(m_forms.settings(), key, host().now().date());
        m_caption.date = host().now().date();
        m_band.reset();
        m_bandSays.clear();
    }
    return m_caption;
}

const QImage &LivePictures::band()
{
    if (!m_choices.band)
        return m_bandPicture;
    const FrameLayout &layout = m_painter->layout();
    const RideCaption &ride = caption();
    // Before a route is set the band stays dark.
    if (m_routeKey.isEmpty()) {
        if (m_bandSays != QLatin1String("-")) {
            m_bandSays = QStringLiteral("-");
            m_bandPicture = QImage(layout.band.size(), QImage::Format_RGB32);
            m_bandPicture.fill(Qt::black);
        }
        return m_bandPicture;
    }
    if (!m_band)
        m_band.emplace(ride, layout.band.size(), bandScale(), display().dotColour(),
                       display().ledDrawing() == LedDrawing::Glow);
    const int stop = m_forms.data().CurIndex + 1;
    const QString clock = host().now().toString(QStringLiteral("HH:mm"));
    const QString says = QString::number(stop) + u' ' + clock;
    if (says != m_bandSays) {
        m_bandSays = says;
        m_bandPicture = m_band->draw(stop, clock);
    }
    return m_bandPicture;
}

const QImage &LivePictures::picture(qint64 videoMs)
{
    if (videoMs < titleMs()) {
        const QImage &card = m_painter->cover(m_title);
        m_changed = m_painter->changed();
        return card;
    }
    // Another look leaves the board's own pixels as they were, so only a new layout (drawn
    // whole) shows it.
    const bool again = &display() != m_laidOutFor || display().pictureSize() != m_laidOutSize
        || display().ledDrawing() != m_laidOutDrawing;
    if (again)
        layOut();
    const QImage &picture = m_painter->picture(display(), band());
    if (picture.size() == m_frameSize) {
        m_changed = m_painter->changed();
        return picture;
    }
    // At the board's size the video keeps the size it started with.
    if (again || m_kept.isNull()) {
        m_kept = QImage(m_frameSize, QImage::Format_RGB32);
        m_kept.fill(Qt::black);
    }
    const QRect part = (again ? picture.rect() : m_painter->changed()) & m_kept.rect();
    if (!part.isEmpty())
        QPainter(&m_kept).drawImage(part.topLeft(), picture, part);
    m_changed = again ? m_kept.rect() : part;
    return m_kept;
}

} // namespace

std::unique_ptr<LiveRecording::Pictures> makeLivePictures(Form1 &board, Forms &forms,
                                                          const LiveRecording::Choices &choices)
{
    return std::make_unique<LivePictures>(board, forms, choices);
}
