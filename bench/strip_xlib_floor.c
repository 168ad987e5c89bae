/* The floor a scrolling strip is measured against: a plain Xlib program that puts the strip's
 * rectangle (35 x 192 pixels, times SCALE) into a window 25 times a second, a dot row further
 * each time, through the socket as the board draws (no shared memory). Nothing else runs in
 * it, so its CPU time and the X server's are what one picture of the strip costs at that
 * rate. bench/strip_scroll_cpu.sh builds and runs it beside the program:
 *   strip_xlib_floor [SCALE]
 * It runs until it is killed. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

int main(int argc, char **argv)
{
    const int scale = argc > 1 ? atoi(argv[1]) : 1;
    if (scale < 1 || scale > 3) {
        fprintf(stderr, "strip_xlib_floor: SCALE is 1, 2 or 3\n");
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "strip_xlib_floor: no X display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const int width = 35 * scale, height = 192 * scale;
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width + 20, height + 20, 0,
                                        BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, window, "strip_xlib_floor");
    XMapWindow(display, window);
    GC gc = XCreateGC(display, window, 0, NULL);

    /* A strip twice the window's height of dot rows, lit dots on every other pixel. */
    const int rows = 2 * height;
    uint32_t *pixels = malloc(sizeof(uint32_t) * (size_t)width * (size_t)rows);
    if (!pixels)
        return 1;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x)
            pixels[(size_t)y * width + x] =
                (x / scale) % 2 == 0 && (y / scale) % 2 == 0 && ((x * 7 + y * 3) / scale) % 5 < 2 ? 0x80C0FF
                                                                                                : 0x808080;
    XImage *image = XCreateImage(display, DefaultVisual(display, screen), (unsigned)DefaultDepth(display, screen),
                                 ZPixmap, 0, (char *)pixels, (unsigned)width, (unsigned)rows, 32, 0);
    XSync(display, False);

    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (int frame = 0;; ++frame) {
        const int top = (frame * 2 * scale) % height;
        XPutImage(display, window, gc, image, 0, top, 10, 10, (unsigned)width, (unsigned)height);
        XFlush(display);
        /* Events are never asked for; drop whatever the server sends anyway. */
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
        }
        next.tv_nsec += 40 * 1000 * 1000;
        if (next.tv_nsec >= 1000 * 1000 * 1000) {
            next.tv_nsec -= 1000 * 1000 * 1000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
    }
}
