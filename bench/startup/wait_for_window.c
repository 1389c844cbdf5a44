/* Starts a program and prints the seconds until it maps its first top-level window on the display
 * in DISPLAY, then stops it. Exit status 0 on a window, 1 when none came within the time limit or
 * the program ended first.
 *
 *   wait_for_window [-t SECONDS] PROGRAM [ARGUMENTS...]
 */
#include <X11/Xlib.h>

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

/* The whole process group: a program started under strace ends with its tracer. */
static void stop(pid_t child)
{
    int status;
    kill(-child, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(child, &status, WNOHANG) == child)
            return;
        usleep(10000);
    }
    kill(-child, SIGKILL);
    waitpid(child, &status, 0);
}

int main(int argc, char **argv)
{
    double limit = 30.0;
    int first = 1;
    if (argc > 2 && strcmp(argv[1], "-t") == 0) {
        limit = atof(argv[2]);
        first = 3;
    }
    if (first >= argc) {
        fprintf(stderr, "usage: %s [-t SECONDS] PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "wait_for_window: cannot open the display\n");
        return 2;
    }
    /* Map requests of every top-level window reach us as MapNotify on the root. */
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = now();
    const pid_t child = fork();
    if (child < 0) {
        perror("fork");
        return 2;
    }
    setpgid(child, child);
    if (child == 0) {
        setpgid(0, 0);
        close(ConnectionNumber(display));
        execvp(argv[first], argv + first);
        perror("execvp");
        _exit(127);
    }

    struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display)
                && !event.xmap.override_redirect) {
                const double elapsed = now() - start;
                printf("%.4f\n", elapsed);
                fflush(stdout);
                stop(child);
                XCloseDisplay(display);
                return 0;
            }
        }
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            fprintf(stderr, "wait_for_window: %s ended before it mapped a window\n", argv[first]);
            return 1;
        }
        const double left = limit - (now() - start);
        if (left <= 0) {
            fprintf(stderr, "wait_for_window: no window within %.1f s\n", limit);
            stop(child);
            return 1;
        }
        /* Wake now and then to notice a program that ended. */
        const int wait_ms = left < 0.05 ? (int)(left * 1000) + 1 : 50;
        if (poll(&fd, 1, wait_ms) < 0 && errno != EINTR) {
            perror("poll");
            stop(child);
            return 2;
        }
    }
}
