// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers

/* The monitors as a Win32 program sees them, so that a test knows Wine's
 * layout is the one it set up: writes one line "X Y WIDTH HEIGHT primary"
 * or "... other" (physical pixels) a monitor to OUT.
 *   monitors.exe OUT */
#include <stdio.h>
#include <windows.h>

static BOOL CALLBACK add(HMONITOR monitor, HDC dc, LPRECT rect, LPARAM data)
{
    (void)dc;
    (void)rect;
    MONITORINFO info = {sizeof info, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
    if (!GetMonitorInfoW(monitor, &info))
        return FALSE;
    const RECT *r = &info.rcMonitor;
    fprintf((FILE *)data, "%ld %ld %ld %ld %s\n", r->left, r->top, r->right - r->left,
            r->bottom - r->top, (info.dwFlags & MONITORINFOF_PRIMARY) ? "primary" : "other");
    return TRUE;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR line, int show)
{
    (void)instance;
    (void)previous;
    (void)line;
    (void)show;
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc != 2)
        return 2;
    FILE *out = _wfopen(argv[1], L"w");
    if (!out)
        return 1;
    const BOOL listed = EnumDisplayMonitors(NULL, NULL, add, (LPARAM)out);
    fclose(out);
    return listed ? 0 : 1;
}
