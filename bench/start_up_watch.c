/* The stopwatch of bench/start_up.sh: starts a program and prints, as soon as a window of
 * each title given is viewable (mapped with all its ancestors, as the window manager shows
 * it), the program's pid and the milliseconds since the start, then ends and leaves the
 * program running. It listens to the X server's notifications of windows made, mapped and
 * renamed instead of asking again and again, so a time is within a fraction of a
 * millisecond of the last map. The program's standard output goes to the watcher's standard
 * error:
 *   start_up_watch TITLE... -- PROGRAM [ARGUMENT...]
 * Gives up (status 1) after 20 s or when the program ends first. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kMaxWindows = 4096, kMaxTitles = 8 };

static Window windows[kMaxWindows]; /* every window made since the start */
static int titleOf[kMaxWindows];    /* the title it bears (an index of argv), or 0 */
static int windowCount;

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int ignoreErrors(Display *display, XErrorEvent *error)
{
    (void)display;
    (void)error; /* a window that went away between a notice and a question */
    return 0;
}

static int hasTitle(Display *display, Window window, const char *title)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *name = NULL;
    static Atom netName, utf8;
    if (!netName) {
        netName = XInternAtom(display, "_NET_WM_NAME", False);
        utf8 = XInternAtom(display, "UTF8_STRING", False);
    }
    int same = 0;
    if (XGetWindowProperty(display, window, netName, 0, 256, False, utf8, &type, &format, &count, &after, &name)
            == Success
        && name) {
        same = strlen(title) == count && memcmp(name, title, count) == 0;
        XFree(name);
    }
    return same;
}

static int viewable(Display *display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

int main(int argc, char **argv)
{
    int titles = 1;
    while (titles < argc && strcmp(argv[titles], "--") != 0)
        ++titles;
    if (titles >= argc - 1 || titles - 1 > kMaxTitles || titles == 1) {
        fprintf(stderr, "start_up_watch TITLE... -- PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const int titleCount = titles - 1;
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "start_up_watch: no X display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double start = now();
    const pid_t program = fork();
    if (program == 0) {
        /* The program's output goes with the watcher's messages, so that a caller reading the
         * watcher's one line need not wait for the program to end. */
        dup2(2, 1);
        execvp(argv[titles + 1], argv + titles + 1);
        _exit(127);
    }
    if (program < 0)
        return 1;

    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            int w = -1;
            /* Windows made by the program (the window manager's frames come as well): named
             * when made, or later. */
            if (event.type == CreateNotify && windowCount < kMaxWindows) {
                w = windowCount++;
                windows[w] = event.xcreatewindow.window;
                XSelectInput(display, windows[w], StructureNotifyMask | PropertyChangeMask);
            } else if (event.type == PropertyNotify && event.xproperty.atom == netName) {
                for (w = windowCount - 1; w >= 0 && windows[w] != event.xproperty.window; --w)
                    ;
            }
            if (w >= 0) {
                titleOf[w] = 0;
                for (int t = 1; t <= titleCount && !titleOf[w]; ++t)
                    if (hasTitle(display, windows[w], argv[t]))
                        titleOf[w] = t;
            }
        }
        int shown[kMaxTitles + 1] = {0};
        for (int w = 0; w < windowCount; ++w)
            if (titleOf[w] && !shown[titleOf[w]] && viewable(display, windows[w]))
                shown[titleOf[w]] = 1;
        int all = 1;
        for (int t = 1; t <= titleCount; ++t)
            all = all && shown[t];
        if (all) {
            printf("%d %.1f\n", (int)program, now() - start);
            return 0;
        }
        int status;
        if (waitpid(program, &status, WNOHANG) == program) {
            fprintf(stderr, "start_up_watch: %s ended before its windows were shown\n", argv[titles + 1]);
            return 1;
        }
        if (now() - start > 20000) {
            fprintf(stderr, "start_up_watch: the windows of %s did not appear\n", argv[titles + 1]);
            kill(program, SIGTERM);
            return 1;
        }
        /* Until the next notice, or a millisecond at most for the program's own end. */
        fd_set read;
        FD_ZERO(&read);
        FD_SET(fd, &read);
        struct timeval wait = {0, 1000};
        select(fd + 1, &read, NULL, NULL, &wait);
    }
}
