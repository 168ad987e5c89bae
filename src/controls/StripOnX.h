#pragma once

#include <QImage>
#include <QPoint>
#include <QtGlobal>

#include <memory>

class QWidget;

// The strip's window shown by the X server itself: an X window of its own over the window
// of a widget, and the pictures of the whole strip and of the blank window kept in the
// server, so that showing the strip at another top is a copy within the server, with no
// painting and no picture sent. Only on X (the xcb platform, with the program's own
// connection), for a widget whose top-level is on the screen at one device pixel a pixel
// and of a depth of 24 or 32 bits; create() gives nothing elsewhere.
class StripOnX
{
public:
    // Null when `over`'s top-level window cannot have one.
    static std::unique_ptr<StripOnX> create(QWidget *over);
    ~StripOnX();
    StripOnX(const StripOnX &) = delete;
    StripOnX &operator=(const StripOnX &) = delete;

    // The X window of the top-level it is made in: another one (the top-level was made
    // anew) needs another StripOnX.
    quintptr parentWindow() const { return m_parent; }
    // Puts the window at `at` of the top-level (in its pixels) and shows or hides it.
    void place(QPoint at, bool shown);
    // Shows `strip` with its top at `top` of the window and `blank` (the window's size)
    // where the strip is not; a picture not sent before (by its cacheKey) is sent first.
    // False when a picture is too large for the server.
    bool show(const QImage &strip, const QImage &blank, int top);

    struct Xcb; // the X calls it makes

private:
    StripOnX() = default;
    bool send(const QImage &image, quint32 &pixmap, qint64 &sentKey, QSize &size);
    void present();
    friend class StripOnXEvents;

    const Xcb *m_x = nullptr;
    void *m_connection = nullptr;
    quintptr m_parent = 0;
    quint32 m_window = 0, m_gc = 0;
    quint32 m_stripPixmap = 0, m_blankPixmap = 0;
    qint64 m_stripKey = 0, m_blankKey = 0;
    QSize m_stripSize, m_blankSize;
    quint8 m_depth = 0;
    int m_top = 0;
    QPoint m_at{-1, -1};
    bool m_mapped = false;
    bool m_alive = true; // false once the server has destroyed the window with its parent
};
