// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers

/* A patch of one colour in a window of a Win32 program of its own, where the
 * test puts it, for the screen pick to take from another process.
 * With "quiet" it comes up without taking the activation, as a
 * notification does; with "window", as a program's framed window, named
 * "other program", "other program: active" while it is active, "other
 * program: gave way to CLASS" once a window of CLASS took the activation
 * from it ("none" where Wine left none), and "other program: C" once it
 * was typed C.
 *   patch_win.exe X Y WIDTH HEIGHT RRGGBB [quiet|window] */
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

static int framed;

static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    // Its activation, and then what the keyboard gave it, show in its name.
    // Losing it, the name says the class of the window that took it.
    if (framed && message == WM_ACTIVATE) {
        wchar_t name[320] = L"other program: active";
        if (LOWORD(wParam) == WA_INACTIVE) {
            wchar_t taker[256] = L"none";
            const HWND foreground = GetForegroundWindow();
            if (foreground)
                GetClassNameW(foreground, taker, 256);
            swprintf(name, 320, L"other program: gave way to %ls", taker);
        }
        SetWindowTextW(window, name);
    }
    if (framed && message == WM_CHAR && wParam >= 0x20) {
        wchar_t name[] = L"other program: ?";
        name[15] = (wchar_t)wParam;
        SetWindowTextW(window, name);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR line, int show)
{
    (void)previous;
    (void)line;
    (void)show;
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const int quiet = argc == 7 && wcscmp(argv[6], L"quiet") == 0;
    framed = argc == 7 && wcscmp(argv[6], L"window") == 0;
    if (argc != 6 && !quiet && !framed)
        return 2;
    const unsigned long rgb = wcstoul(argv[5], NULL, 16);
    WNDCLASSW c = {0};
    c.lpfnWndProc = proc;
    c.hInstance = instance;
    c.hbrBackground = CreateSolidBrush(RGB((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff));
    c.lpszClassName = L"HuewickTestPatch";
    RegisterClassW(&c);
    HWND window = CreateWindowExW(
        framed ? 0 : WS_EX_TOPMOST | WS_EX_TOOLWINDOW | (quiet ? WS_EX_NOACTIVATE : 0),
        c.lpszClassName, framed ? L"other program" : L"patch",
        framed ? WS_OVERLAPPEDWINDOW : WS_POPUP, _wtoi(argv[1]), _wtoi(argv[2]), _wtoi(argv[3]),
        _wtoi(argv[4]), NULL, NULL, instance, NULL);
    ShowWindow(window, quiet ? SW_SHOWNOACTIVATE : SW_SHOW);
    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
