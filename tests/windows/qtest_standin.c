// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// A stand-in for a QtTest program built for Windows, for helpers_wine.sh: it
// writes a QtTest text result file (-o FILE,txt) and ends as
// HUEWICK_STANDIN says: "pass", "fail" (one function failed), "crash"
// (after a whole result), "abort" (midway, as QtTest's watchdog ends a hung
// function), or "wait" and "wait-midway", which write the result whole or
// half, then STANDIN_READY beside it, and wait to be killed from outside.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

int main(int argc, char **argv)
{
    const char *mode = getenv("HUEWICK_STANDIN");
    char path[MAX_PATH] = "";
    for (int i = 1; i + 1 < argc; ++i)
        if (strcmp(argv[i], "-o") == 0)
            snprintf(path, sizeof path, "%s", argv[i + 1]);
    char *format = strrchr(path, ',');
    if (!mode || !format)
        return 2;
    *format = '\0';
    FILE *log = fopen(path, "w");
    if (!log)
        return 2;
    const int failed = strcmp(mode, "fail") == 0;
    const int midway = strcmp(mode, "abort") == 0 || strcmp(mode, "wait-midway") == 0;
    fprintf(log, "********* Start testing of tst_standin *********\n"
                 "PASS   : tst_standin::initTestCase()\n");
    if (failed)
        fprintf(log, "FAIL!  : tst_standin::check() 'false' returned FALSE.\n");
    if (!midway)
        fprintf(log,
                "PASS   : tst_standin::cleanupTestCase()\n"
                "Totals: %d passed, %d failed, 0 skipped, 0 blacklisted, 1ms\n"
                "********* Finished testing of tst_standin *********\n",
                failed ? 1 : 2, failed);
    fclose(log);
    if (strncmp(mode, "wait", 4) == 0) {
        char ready[MAX_PATH + 16];
        snprintf(ready, sizeof ready, "%s.ready", path);
        fclose(fopen(ready, "w"));
        Sleep(INFINITE);
    }
    if (strcmp(mode, "crash") == 0)
        *(volatile int *)0 = 1;
    if (midway)
        abort();
    return failed;
}
