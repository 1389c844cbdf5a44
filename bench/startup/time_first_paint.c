/* Starts a program with the first-paint probe loaded (first_paint_probe.cpp) and prints the seconds
 * from its start until its first frame of content and until the first frame of its target widget (as
 * the probe timed them, on the same monotonic clock), then stops it:
 *
 *   <first frame s> <target s> <names painted first>
 *
 * Exit status 0 on both, 1 when they did not come within the time limit or the program ended first.
 *
 *   time_first_paint [-t SECONDS] PROGRAM [ARGUMENTS...]
 *
 * The environment says where the probe is (QT_PLUGIN_PATH) and what the target is
 * (STARTUP_PROBE_TARGET); this sets QT_QPA_GENERIC_PLUGINS and STARTUP_PROBE_FD.
 */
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
    int fds[2];
    if (pipe(fds) != 0) {
        perror("pipe");
        return 2;
    }
    char fd_text[16];
    snprintf(fd_text, sizeof fd_text, "%d", fds[1]);
    setenv("STARTUP_PROBE_FD", fd_text, 1);
    setenv("QT_QPA_GENERIC_PLUGINS", "firstpaintprobe", 1);

    const double start = now();
    const pid_t child = fork();
    if (child < 0) {
        perror("fork");
        return 2;
    }
    if (child == 0) {
        setpgid(0, 0);
        close(fds[0]);
        /* Our own output is the result line alone. */
        if (!freopen("/dev/null", "w", stdout))
            _exit(127);
        execvp(argv[first], argv + first);
        perror("execvp");
        _exit(127);
    }
    setpgid(child, child);
    close(fds[1]);

    char buffer[4096];
    size_t used = 0;
    double frame = -1, target = -1;
    char names[1024] = "";
    struct pollfd fd = {fds[0], POLLIN, 0};
    for (;;) {
        const double left = limit - (now() - start);
        if (left <= 0) {
            fprintf(stderr, "time_first_paint: no %s within %.1f s\n", frame < 0 ? "frame" : "target", limit);
            stop(child);
            return 1;
        }
        const int ready = poll(&fd, 1, (int)(left * 1000) + 1);
        if (ready < 0 && errno != EINTR) {
            perror("poll");
            stop(child);
            return 2;
        }
        if (ready <= 0)
            continue;
        const ssize_t got = read(fds[0], buffer + used, sizeof buffer - 1 - used);
        if (got <= 0) {
            fprintf(stderr, "time_first_paint: %s ended before its %s was painted\n", argv[first],
                    frame < 0 ? "first frame" : "target");
            stop(child);
            return 1;
        }
        used += (size_t)got;
        buffer[used] = '\0';
        char *line;
        while ((line = strchr(buffer, '\n'))) {
            *line = '\0';
            char *rest = NULL;
            if (strncmp(buffer, "frame ", 6) == 0 && frame < 0) {
                frame = strtod(buffer + 6, &rest) - start;
                snprintf(names, sizeof names, "%s", *rest ? rest + 1 : "");
            } else if (strncmp(buffer, "target ", 7) == 0 && target < 0) {
                target = strtod(buffer + 7, &rest) - start;
            }
            used -= (size_t)(line + 1 - buffer);
            memmove(buffer, line + 1, used + 1);
        }
        if (frame >= 0 && target >= 0) {
            printf("%.4f %.4f %s\n", frame, target, names);
            fflush(stdout);
            stop(child);
            return 0;
        }
    }
}
