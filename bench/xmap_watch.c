/* Start-up to the first shown window, measured from outside the program:
 * watches the root window of $DISPLAY for the map of a new top-level window,
 * starts the program, and prints the time from just before the fork to the
 * MapNotify of its first window as "startup_ms=...", and the CPU time the
 * program used up to then as "startup_cpu_ms=...". The program is then
 * killed. Usage: bench_xmap PROGRAM [ARGS...] */
#define _DEFAULT_SOURCE /* wait4 */

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

int main(int argc, char* argv[])
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "bench_xmap: cannot open display\n");
        return 2;
    }
    const int fd = ConnectionNumber(display);
    fcntl(fd, F_SETFD, FD_CLOEXEC); /* the program gets no share of it */
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = NowMs();
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }

    int status = 1;
    int reaped = 0;
    const double deadline = start + 30000;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) {
                printf("startup_ms=%.3f\n", NowMs() - start);
                fflush(stdout);
                status = 0;
                goto done;
            }
        }
        if (waitpid(child, NULL, WNOHANG) == child) reaped = 1;
        if (reaped || NowMs() > deadline) {
            fprintf(stderr, "bench_xmap: %s showed no window\n", argv[1]);
            goto done;
        }
        struct pollfd pfd = {fd, POLLIN, 0};
        poll(&pfd, 1, 100);
    }
done:
    if (!reaped) {
        /* The program's CPU time up to its window, ended at once. */
        struct rusage usage;
        kill(child, SIGKILL);
        if (wait4(child, NULL, 0, &usage) == child && status == 0) {
            printf("startup_cpu_ms=%.3f\n",
                   (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                       (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
        }
    }
    XCloseDisplay(display);
    return status;
}
