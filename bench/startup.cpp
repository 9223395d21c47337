// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// Start-up benchmark: runs each program N times on the current X server,
// alternating, and reports the time from exec until its first top-level
// window is mapped (read from the MapNotify event), then its resident
// memory (VmRSS and Pss) once the window is up.
//   startup RUNS PROGRAM FLOOR
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Sample
{
    double ms;
    long rssKb;
    long pssKb;
};

long field(const std::string &path, const std::string &name)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, name.size(), name) == 0)
            return std::strtol(line.c_str() + name.size(), nullptr, 10);
    return -1;
}

Sample runOnce(Display *dpy, const char *program)
{
    using Clock = std::chrono::steady_clock;
    XSync(dpy, True); // drop stale events
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program, program, static_cast<char *>(nullptr));
        _exit(127);
    }
    Sample s{-1, -1, -1};
    pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
    while (s.ms < 0) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && s.ms < 0)
                s.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        if (s.ms < 0 && poll(&fd, 1, 10000) <= 0) {
            std::fprintf(stderr, "startup: %s mapped no window in 10 s\n", program);
            break;
        }
    }
    // Let the first frame settle before reading memory.
    usleep(300 * 1000);
    const std::string proc = "/proc/" + std::to_string(pid);
    s.rssKb = field(proc + "/status", "VmRSS:");
    s.pssKb = field(proc + "/smaps_rollup", "Pss:");
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return s;
}

template <typename F> std::vector<double> column(const std::vector<Sample> &v, F f)
{
    std::vector<double> out;
    for (const Sample &s : v)
        out.push_back(f(s));
    std::sort(out.begin(), out.end());
    return out;
}

double median(const std::vector<double> &v)
{
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: startup RUNS PROGRAM FLOOR\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "startup: no X display\n");
        return 1;
    }
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);

    const char *names[2] = {"huewick", "empty window"};
    std::vector<Sample> samples[2];
    for (int i = 0; i < runs; ++i)
        for (int p = 0; p < 2; ++p)
            samples[p].push_back(runOnce(dpy, argv[2 + p]));

    double med[2][3];
    std::printf("%-14s %26s %26s %26s\n", "", "map after exec (ms)", "VmRSS (MB)", "Pss (MB)");
    for (int p = 0; p < 2; ++p) {
        const std::vector<double> cols[3] = {
            column(samples[p], [](const Sample &s) { return s.ms; }),
            column(samples[p], [](const Sample &s) { return s.rssKb / 1024.0; }),
            column(samples[p], [](const Sample &s) { return s.pssKb / 1024.0; })};
        std::printf("%-14s", names[p]);
        for (int c = 0; c < 3; ++c) {
            med[p][c] = median(cols[c]);
            std::printf("   %7.1f (%6.1f - %6.1f)", med[p][c], cols[c].front(), cols[c].back());
        }
        std::printf("\n");
    }
    std::printf("%-14s   %7.2fx %17s %7.2fx %17s %7.2fx\n", "ratio", med[0][0] / med[1][0], "",
                med[0][1] / med[1][1], "", med[0][2] / med[1][2]);
    std::printf("(medians of %d alternating runs, min - max in brackets)\n", runs);
    return 0;
}
