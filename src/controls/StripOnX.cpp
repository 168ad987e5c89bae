/*
 * Keeps two pictures in the X server and composes a child window from them by copying rows, so a
 * new top needs no pixel data from the program. Creation first checks the platform, the top-level
 * and its pixel layout, then makes the window and its graphics context. Showing uploads whichever
 * picture has changed and then copies; exposures, caught by a native event filter, repeat that
 * copy with the last top. The filter finds strips through a shared list that each strip joins on
 * creation and leaves first thing on destruction.
 */
#include "controls/StripOnX.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QList>
#include <QSet>
#include <QWidget>

#include <xcb/xcb.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <type_traits>

// The X calls, from the libxcb the platform has loaded: the program does not link it, so
// that it starts without it on other platforms.
struct StripOnX::Xcb
{
    // Taking the type from the header's declaration names the function without using it, so the
    // linker sees no reference. A pointer added here also needs its take() in loadXcb().
    decltype(&xcb_generate_id) generate_id;
    decltype(&xcb_get_setup) get_setup;
    decltype(&xcb_setup_pixmap_formats) setup_pixmap_formats;
    decltype(&xcb_setup_pixmap_formats_length) setup_pixmap_formats_length;
    decltype(&xcb_get_maximum_request_length) get_maximum_request_length;
    decltype(&xcb_get_geometry) get_geometry;
    decltype(&xcb_get_geometry_reply) get_geometry_reply;
    decltype(&xcb_create_window) create_window;
    decltype(&xcb_map_window) map_window;
    decltype(&xcb_unmap_window) unmap_window;
    decltype(&xcb_configure_window) configure_window;
    decltype(&xcb_destroy_window) destroy_window;
    decltype(&xcb_create_pixmap) create_pixmap;
    decltype(&xcb_free_pixmap) free_pixmap;
    decltype(&xcb_create_gc) create_gc;
    decltype(&xcb_free_gc) free_gc;
    decltype(&xcb_put_image) put_image;
    decltype(&xcb_copy_area) copy_area;
    decltype(&xcb_flush) flush;
};

namespace {

const StripOnX::Xcb *loadXcb()
{
    // RTLD_NOLOAD yields a handle only when the library is already in the process, so these calls
    // work on the same copy that owns the platform's connection. The handle stays open, which
    // keeps the pointers valid.
    void *library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return nullptr;
    static StripOnX::Xcb x;
    bool all = true;
    auto take = [&](auto &function, const char *name) {
        // decltype(function) is a reference type here; without removing the reference the cast
        // would not produce a plain function pointer.
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        // One missing symbol makes the whole table unavailable, so callers need not test single
        // pointers.
        all = all && function;
    };
    take(x.generate_id, "xcb_generate_id");
    take(x.get_setup, "xcb_get_setup");
    take(x.setup_pixmap_formats, "xcb_setup_pixmap_formats");
    take(x.setup_pixmap_formats_length, "xcb_setup_pixmap_formats_length");
    take(x.get_maximum_request_length, "xcb_get_maximum_request_length");
    take(x.get_geometry, "xcb_get_geometry");
    take(x.get_geometry_reply, "xcb_get_geometry_reply");
    take(x.create_window, "xcb_create_window");
    take(x.map_window, "xcb_map_window");
    take(x.unmap_window, "xcb_unmap_window");
    take(x.configure_window, "xcb_configure_window");
    take(x.destroy_window, "xcb_destroy_window");
    take(x.create_pixmap, "xcb_create_pixmap");
    take(x.free_pixmap, "xcb_free_pixmap");
    take(x.create_gc, "xcb_create_gc");
    take(x.free_gc, "xcb_free_gc");
    take(x.put_image, "xcb_put_image");
    take(x.copy_area, "xcb_copy_area");
    take(x.flush, "xcb_flush");
    return all ? &x : nullptr;
}

const StripOnX::Xcb *xcb()
{
    // The first answer is kept, null included. A call before the platform has loaded libxcb would
    // therefore disable strips for the whole run, which is why create() tests the platform name
    // first.
    static const StripOnX::Xcb *x = loadXcb();
    return x;
}

} // namespace

// The X events of the strips' windows, taken before Qt sees them: an exposure shows the
// strip again, and an error about one of their windows, pictures or contexts (one already
// gone with the top-level it was in) is theirs alone.
class StripOnXEvents final : public QAbstractNativeEventFilter
{
public:
    static StripOnXEvents &instance()
    {
        // Made and installed on first use, so the application object must exist by then.
        static StripOnXEvents *events = [] {
            auto *made = new StripOnXEvents; // lives as long as the program's event loop
            qApp->installNativeEventFilter(made);
            return made;
        }();
        return *events;
    }

    // Not owned: each pointer is removed by the strip's destructor.
    QList<StripOnX *> strips;
    // Ids stay here after a strip is gone, because the server answers asynchronously and an event
    // or error about a freed id can still arrive.
    QSet<quint32> ids; // every id a strip has used

    // Returning true keeps the event from Qt; anything not tied to a strip returns false and goes
    // on as usual.
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks events sent by another client's request; masking it lets both kinds
        // match the same cases.
        switch (event->response_type & ~0x80) {
        // Response type 0 is an error, and resource_id then carries the id the server objected to.
        case 0:
            return ids.contains(reinterpret_cast<const xcb_generic_error_t *>(event)->resource_id);
        case XCB_EXPOSE: {
            const auto *expose = reinterpret_cast<const xcb_expose_event_t *>(event);
            if (StripOnX *strip = find(expose->window)) {
                // count tells how many exposures are still to follow. As present() redraws the
                // whole window, three exposed rectangles with counts 2, 1 and 0 cause one redraw,
                // at the last.
                if (expose->count == 0)
                    strip->present();
                return true;
            }
            return false;
        }
        case XCB_DESTROY_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_MAP_NOTIFY:
        case XCB_CONFIGURE_NOTIFY:
        case XCB_REPARENT_NOTIFY:
        case XCB_GRAVITY_NOTIFY: {
            // All of these name the window the event is about after the one it is sent to.
            const auto *notify = reinterpret_cast<const xcb_destroy_notify_event_t *>(event);
            StripOnX *strip = find(notify->window);
            if (strip && (event->response_type & ~0x80) == XCB_DESTROY_NOTIFY)
                strip->m_alive = false;
            // The ids catch notices that arrive after the strip has left the list, such as the one
            // for its own destroy_window.
            return strip || ids.contains(notify->window);
        }
        default:
            return false;
        }
    }

private:
    StripOnX *find(quint32 window) const
    {
        for (StripOnX *strip : strips)
            if (strip->m_window == window)
                return strip;
        return nullptr;
    }
};

std::unique_ptr<StripOnX> StripOnX::create(QWidget *over)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const Xcb *x = xcb();
    QWidget *top = over->window();
    // internalWinId() does not create a native window, so a top-level that has none yet gives null
    // here rather than being forced into existence.
    if (!x11 || !x11->connection() || !x || !top->internalWinId() || top->testAttribute(Qt::WA_DontShowOnScreen)
        || top->devicePixelRatioF() != 1.0)
        return nullptr;
    xcb_connection_t *c = x11->connection();
    const auto parent = xcb_window_t(top->internalWinId());

    // Pictures are sent as a QImage holds them: 32 bits a pixel, the low byte first.
    xcb_get_geometry_reply_t *geometry = x->get_geometry_reply(c, x->get_geometry(c, parent), nullptr);
    if (!geometry)
        return nullptr;
    const quint8 depth = geometry->depth;
    // The reply is allocated by libxcb and belongs to the caller, so the depth is copied out
    // before it is freed.
    std::free(geometry);
    const xcb_setup_t *setup = x->get_setup(c);
    // Depth alone does not settle the layout: a server may store depth 24 in 24 bits a pixel,
    // which would not match a QImage row, so the format entry for this depth is checked too.
    bool whole = false;
    const xcb_format_t *formats = x->setup_pixmap_formats(setup);
    for (int i = 0; i < x->setup_pixmap_formats_length(setup); ++i)
        if (formats[i].depth == depth)
            whole = formats[i].bits_per_pixel == 32 && formats[i].scanline_pad == 32;
    if ((depth != 24 && depth != 32) || !whole || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return nullptr;

    std::unique_ptr<StripOnX> strip(new StripOnX);
    strip->m_x = x;
    strip->m_connection = c;
    strip->m_parent = parent;
    strip->m_depth = depth;
    strip->m_window = x->generate_id(c);
    strip->m_gc = x->generate_id(c);
    // No background of its own (an exposure shows what was there until the strip is shown
    // again), and no input: the pointer's events go on to the top-level beneath.
    const quint32 values[] = {XCB_BACK_PIXMAP_NONE, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    // Starts at 1 x 1 because X refuses an empty window, and stays unmapped until place() shows
    // it. Taking the depth from the parent matters: copy_area needs pictures and window of equal
    // depth, and the pictures are made with m_depth.
    x->create_window(c, XCB_COPY_FROM_PARENT, strip->m_window, parent, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                     XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);
    // Copies send no exposure events back.
    const quint32 noExposures = 0;
    x->create_gc(c, strip->m_gc, strip->m_window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    StripOnXEvents &events = StripOnXEvents::instance();
    events.strips << strip.get();
    events.ids << strip->m_window << strip->m_gc;
    return strip;
}

StripOnX::~StripOnX()
{
    // Leaves the list before anything is freed, so that no later event can reach this object
    // through the filter.
    StripOnXEvents::instance().strips.removeAll(this);
    auto *c = static_cast<xcb_connection_t *>(m_connection);
    // Pictures and the context are not children of the window, so they are freed even when the
    // window has already gone with its parent; 0 means no picture was made.
    for (const quint32 pixmap : {m_stripPixmap, m_blankPixmap})
        if (pixmap)
            m_x->free_pixmap(c, pixmap);
    m_x->free_gc(c, m_gc);
    if (m_alive)
        m_x->destroy_window(c, m_window);
    m_x->flush(c);
}

void StripOnX::place(QPoint at, bool shown)
{
    auto *c = static_cast<xcb_connection_t *>(m_connection);
    if (at != m_at) {
        m_at = at;
        // Negative positions survive the cast: -5 becomes 0xFFFFFFFB, whose low 16 bits the server
        // reads as -5.
        const quint32 position[] = {quint32(at.x()), quint32(at.y())};
        m_x->configure_window(c, m_window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
    }
    // Mapping comes after the move, so the window does not appear at its old position first.
    if (shown != m_mapped) {
        m_mapped = shown;
        if (shown)
            m_x->map_window(c, m_window);
        else
            m_x->unmap_window(c, m_window);
    }
    m_x->flush(c);
}

bool StripOnX::show(const QImage &strip, const QImage &blank, int top)
{
    auto *c = static_cast<xcb_connection_t *>(m_connection);
    // Must come before send(), which stores the new size in m_blankSize and would hide the change.
    if (blank.size() != m_blankSize) {
        const quint32 size[] = {quint32(blank.width()), quint32(blank.height())};
        m_x->configure_window(c, m_window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    }
    if (!send(strip, m_stripPixmap, m_stripKey, m_stripSize) || !send(blank, m_blankPixmap, m_blankKey, m_blankSize))
        return false;
    m_top = top;
    present();
    return true;
}

// Sends `image` into a picture of the server of its size (made anew when the size changes),
// in requests the server takes.
bool StripOnX::send(const QImage &image, quint32 &pixmap, qint64 &sentKey, QSize &size)
{
    // An equal cacheKey means unchanged pixels, so a repeated show() with the same images goes
    // straight to the copy.
    if (pixmap && image.cacheKey() == sentKey && image.size() == size)
        return true;
    // The protocol's sizes are 16-bit.
    if (image.isNull() || image.width() > 32767 || image.height() > 32767)
        return false;
    auto *c = static_cast<xcb_connection_t *>(m_connection);
    const QImage pixels = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    // A picture of unchanged size is overwritten in place; a new one is made only for a new size.
    if (!pixmap || image.size() != size) {
        if (pixmap)
            m_x->free_pixmap(c, pixmap);
        pixmap = m_x->generate_id(c);
        StripOnXEvents::instance().ids << pixmap;
        m_x->create_pixmap(c, m_depth, pixmap, m_window, quint16(image.width()), quint16(image.height()));
        size = image.size();
    }
    const qsizetype rowBytes = qsizetype(image.width()) * 4;
    // The server's limit counts units of 4 bytes, and 64 bytes are left for the request's header.
    // With the 256 KiB cap, a picture 1000 pixels wide has rows of 4000 bytes and goes 65 rows at
    // a time, so 200 rows take requests of 65, 65, 65 and 5.
    const qsizetype most = qMin<qsizetype>(qsizetype(m_x->get_maximum_request_length(c)) * 4 - 64, 256 * 1024);
    // At least one row, since a step of 0 would keep the loop below from ending.
    const int rows = int(qMax<qsizetype>(1, most / rowBytes));
    QByteArray packed;
    for (int y = 0; y < image.height(); y += rows) {
        const int n = qMin(rows, image.height() - y);
        // Rows without the image's own padding, one after another.
        packed.resize(rowBytes * n);
        for (int k = 0; k < n; ++k)
            memcpy(packed.data() + k * rowBytes, pixels.constScanLine(y + k), size_t(rowBytes));
        m_x->put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, m_gc, quint16(image.width()), quint16(n), 0, qint16(y), 0,
                       m_depth, quint32(packed.size()), reinterpret_cast<const uint8_t *>(packed.constData()));
    }
    // The key of the caller's image, not of the converted copy, because the next call compares
    // against the caller's.
    sentKey = image.cacheKey();
    return true;
}

// The window as it stands: the strip's rows in it, the blank window around them.
void StripOnX::present()
{
    // An exposure can arrive before the first show() has sent both pictures, or after the server
    // has destroyed the window.
    if (!m_alive || !m_stripPixmap || !m_blankPixmap)
        return;
    auto *c = static_cast<xcb_connection_t *>(m_connection);
    const int width = m_blankSize.width(), height = m_blankSize.height();
    // Rows first to last of the window belong to the strip. In a window 100 high, a strip of 300
    // rows at top -50 gives 0 and 100, copied from strip row 50; one of 40 rows at top 30 gives 30
    // and 70, with blank rows above and below. A strip wholly outside gives first equal to last.
    const int first = qBound(0, m_top, height);
    const int last = qBound(first, m_top + m_stripSize.height(), height);
    if (last > first)
        m_x->copy_area(c, m_stripPixmap, m_window, m_gc, 0, qint16(first - m_top), 0, qint16(first),
                       quint16(qMin(width, m_stripSize.width())), quint16(last - first));
    // Blank rows are taken from the same rows they land on, so the background stays still while
    // the strip moves.
    if (first > 0)
        m_x->copy_area(c, m_blankPixmap, m_window, m_gc, 0, 0, 0, 0, quint16(width), quint16(first));
    if (last < height)
        m_x->copy_area(c, m_blankPixmap, m_window, m_gc, 0, qint16(last), 0, qint16(last), quint16(width),
                       quint16(height - last));
    m_x->flush(c);
}
