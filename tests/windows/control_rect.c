// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers

/* Where a control of another program's window is on the screen, found by the
 * window's caption and the control's ID, as a test drives a dialog by what
 * it is rather than by coordinates. Writes "X Y WIDTH HEIGHT" (physical
 * pixels) to OUT; exits 1 where there is no such window or control.
 *   control_rect.exe CAPTION ID OUT */
#include <stdio.h>
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR line, int show)
{
    (void)instance;
    (void)previous;
    (void)line;
    (void)show;
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc != 4)
        return 2;
    HWND window = FindWindowW(NULL, argv[1]);
    HWND control = window ? GetDlgItem(window, _wtoi(argv[2])) : NULL;
    RECT r;
    if (!control || !GetWindowRect(control, &r))
        return 1;
    FILE *out = _wfopen(argv[3], L"w");
    if (!out)
        return 1;
    fprintf(out, "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    fclose(out);
    return 0;
}
