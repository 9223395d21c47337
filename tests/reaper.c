// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// Runs a test and makes sure that nothing it started outlives it: every
// process the test leaves behind (a watchdog's sleep, a session's child, a
// daemon that forked itself away) is a child of this one, as a subreaper,
// and is ended here. A test that passed but left something running fails,
// naming what it left; CTest would otherwise wait on whatever still holds
// the test's output.
//   reaper COMMAND [ARGUMENTS...]
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { max_processes = 4096 };

static pid_t test_pid;

// CTest's timeout and an interrupted run reach the test itself.
static void forward(int signal_number)
{
    if (test_pid > 0)
        kill(test_pid, signal_number);
}

static int parent_of(pid_t pid, pid_t *parent)
{
    char path[64], stat[1024];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE *file = fopen(path, "r");
    if (!file)
        return 0;
    size_t length = fread(stat, 1, sizeof stat - 1, file);
    fclose(file);
    stat[length] = '\0';
    // The command name may hold blanks and parentheses: the fields follow
    // its last ')'.
    char *fields = strrchr(stat, ')');
    char state;
    int ppid;
    if (!fields || sscanf(fields + 1, " %c %d", &state, &ppid) != 2)
        return 0;
    *parent = ppid;
    return state != 'Z';
}

// The live processes below this one, whoever their parent is now.
static size_t descendants(pid_t *found)
{
    pid_t pids[max_processes], parents[max_processes];
    size_t count = 0, found_count = 0;
    DIR *proc = opendir("/proc");
    if (!proc)
        return 0;
    struct dirent *entry;
    while ((entry = readdir(proc)) && count < max_processes) {
        char *end;
        long pid = strtol(entry->d_name, &end, 10);
        if (*end || pid <= 0)
            continue;
        if (parent_of((pid_t)pid, &parents[count]))
            pids[count++] = (pid_t)pid;
    }
    closedir(proc);
    // Processes are ours where their parent is: grow the set until it holds.
    pid_t self = getpid();
    int grew = 1;
    while (grew) {
        grew = 0;
        for (size_t i = 0; i < count; ++i) {
            if (pids[i] == 0)
                continue;
            int ours = parents[i] == self;
            for (size_t j = 0; !ours && j < found_count; ++j)
                ours = parents[i] == found[j];
            if (ours) {
                found[found_count++] = pids[i];
                pids[i] = 0;
                grew = 1;
            }
        }
    }
    return found_count;
}

static void reap(void)
{
    while (waitpid(-1, NULL, WNOHANG) > 0) {
    }
}

static void pause_briefly(void)
{
    struct timespec step = {0, 50 * 1000 * 1000};
    nanosleep(&step, NULL);
}

// Waits up to TENTHS tenths of a second for the descendants to end by
// themselves; gives how many are left.
static size_t settle(int tenths)
{
    pid_t left[max_processes];
    size_t count = 0;
    for (int step = 0; step <= tenths * 2; ++step) {
        reap();
        count = descendants(left);
        if (count == 0)
            return 0;
        pause_briefly();
    }
    return count;
}

static void describe(pid_t pid)
{
    char path[64], command[512];
    snprintf(path, sizeof path, "/proc/%d/cmdline", (int)pid);
    FILE *file = fopen(path, "r");
    size_t length = file ? fread(command, 1, sizeof command - 1, file) : 0;
    if (file)
        fclose(file);
    for (size_t i = 0; i < length; ++i)
        if (command[i] == '\0')
            command[i] = ' ';
    command[length] = '\0';
    fprintf(stderr, "  %d %s\n", (int)pid, command);
}

static void signal_all(int signal_number)
{
    pid_t left[max_processes];
    size_t count = descendants(left);
    for (size_t i = 0; i < count; ++i)
        kill(left[i], signal_number);
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: reaper COMMAND [ARGUMENTS...]\n");
        return 2;
    }
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        perror("reaper: PR_SET_CHILD_SUBREAPER");
        return 2;
    }
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = forward;
    sigaction(SIGTERM, &action, NULL);
    sigaction(SIGINT, &action, NULL);
    sigaction(SIGHUP, &action, NULL);

    test_pid = fork();
    if (test_pid < 0) {
        perror("reaper: fork");
        return 2;
    }
    if (test_pid == 0) {
        execvp(argv[1], argv + 1);
        fprintf(stderr, "reaper: cannot run %s: %s\n", argv[1], strerror(errno));
        _exit(127);
    }
    int status;
    while (waitpid(test_pid, &status, 0) < 0 && errno == EINTR) {
    }
    int result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    test_pid = 0;

    // What loses its X server or bus with the test's end goes by itself
    // within moments; what is left after 2 s was left behind.
    if (settle(20) == 0)
        return result;
    pid_t left[max_processes];
    size_t count = descendants(left);
    fprintf(stderr, "FAIL: the test left %zu running after its end; they are ended now:\n", count);
    for (size_t i = 0; i < count; ++i)
        describe(left[i]);
    signal_all(SIGTERM);
    if (settle(30) != 0)
        signal_all(SIGKILL);
    // Bounded: a process stuck in the kernel cannot be ended at all.
    for (int i = 0; i < 10 && settle(10) != 0; ++i)
        signal_all(SIGKILL);
    // A test that failed keeps its own status; one that passed or was
    // skipped has failed now.
    return result == 0 || result == 77 ? 1 : result;
}
