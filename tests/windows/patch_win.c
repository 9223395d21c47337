// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers

/* A patch of one colour in a window of a Win32 program of its own, where the
 * test puts it, for the screen pick to take from another process.
 *   patch_win.exe X Y WIDTH HEIGHT RRGGBB */
#include <stdlib.h>
#include <windows.h>

static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR line, int show)
{
    (void)previous;
    (void)line;
    (void)show;
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc != 6)
        return 2;
    const unsigned long rgb = wcstoul(argv[5], NULL, 16);
    WNDCLASSW c = {0};
    c.lpfnWndProc = proc;
    c.hInstance = instance;
    c.hbrBackground = CreateSolidBrush(RGB((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff));
    c.lpszClassName = L"HuewickTestPatch";
    RegisterClassW(&c);
    CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, c.lpszClassName, L"patch",
                    WS_POPUP | WS_VISIBLE, _wtoi(argv[1]), _wtoi(argv[2]), _wtoi(argv[3]),
                    _wtoi(argv[4]), NULL, NULL, instance, NULL);
    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}
