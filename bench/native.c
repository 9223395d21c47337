// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// The floor below Qt for start-up under Wine: a plain Win32 window with the
// program's controls (a swatch, three labels and scroll bars 0 to 255, a
// read-only code field, two buttons), the same size, with no toolkit. It
// is captioned "native", by which bench/wine_startup.sh finds it.
#include <windows.h>

static HWND swatch, code, bars[3];

static void show_colour(void)
{
    int v[3];
    for (int i = 0; i < 3; ++i)
        v[i] = GetScrollPos(bars[i], SB_CTL);
    wchar_t text[8];
    wsprintfW(text, L"#%02x%02x%02x", v[0], v[1], v[2]);
    SetWindowTextW(code, text);
    InvalidateRect(swatch, NULL, TRUE);
}

static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    switch (message) {
    case WM_HSCROLL: {
        HWND bar = (HWND)l;
        int pos = GetScrollPos(bar, SB_CTL);
        switch (LOWORD(w)) {
        case SB_LINELEFT:
            pos -= 1;
            break;
        case SB_LINERIGHT:
            pos += 1;
            break;
        case SB_PAGELEFT:
            pos -= 16;
            break;
        case SB_PAGERIGHT:
            pos += 16;
            break;
        case SB_LEFT:
            pos = 0;
            break;
        case SB_RIGHT:
            pos = 255;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            pos = HIWORD(w);
            break;
        }
        SetScrollPos(bar, SB_CTL, pos < 0 ? 0 : pos > 255 ? 255 : pos, TRUE);
        show_colour();
        return 0;
    }
    case WM_CTLCOLORSTATIC:
        if ((HWND)l == swatch) {
            static HBRUSH brush;
            if (brush)
                DeleteObject(brush);
            brush =
                CreateSolidBrush(RGB(GetScrollPos(bars[0], SB_CTL), GetScrollPos(bars[1], SB_CTL),
                                     GetScrollPos(bars[2], SB_CTL)));
            return (LRESULT)brush;
        }
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR command, int show)
{
    (void)previous;
    (void)command;
    WNDCLASSW type = {0};
    type.lpfnWndProc = window_proc;
    type.hInstance = instance;
    type.hCursor = LoadCursor(NULL, IDC_ARROW);
    type.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    type.lpszClassName = L"native";
    RegisterClassW(&type);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    RECT frame = {0, 0, 383, 379};
    AdjustWindowRect(&frame, style, FALSE);
    HWND window = CreateWindowW(L"native", L"native", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                frame.right - frame.left, frame.bottom - frame.top, NULL, NULL,
                                instance, NULL);
    HFONT font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    swatch = CreateWindowW(L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_SUNKEN, 16, 16, 351, 160,
                           window, NULL, instance, NULL);
    static const wchar_t *const names[3] = {L"R", L"G", L"B"};
    for (int i = 0; i < 3; ++i) {
        HWND label = CreateWindowW(L"STATIC", names[i], WS_CHILD | WS_VISIBLE, 16, 192 + 32 * i, 20,
                                   20, window, NULL, instance, NULL);
        SendMessageW(label, WM_SETFONT, (WPARAM)font, FALSE);
        bars[i] = CreateWindowW(L"SCROLLBAR", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SBS_HORZ,
                                40, 192 + 32 * i, 327, 20, window, NULL, instance, NULL);
        SetScrollRange(bars[i], SB_CTL, 0, 255, FALSE);
        SetScrollPos(bars[i], SB_CTL, 255, FALSE);
    }
    code = CreateWindowW(L"EDIT", L"color code", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY,
                         16, 296, 160, 24, window, NULL, instance, NULL);
    HWND choose = CreateWindowW(L"BUTTON", L"カラーダイアログ", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                192, 296, 80, 24, window, NULL, instance, NULL);
    HWND copy = CreateWindowW(L"BUTTON", L"コピー", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 287, 296,
                              80, 24, window, NULL, instance, NULL);
    SendMessageW(code, WM_SETFONT, (WPARAM)font, FALSE);
    SendMessageW(choose, WM_SETFONT, (WPARAM)font, FALSE);
    SendMessageW(copy, WM_SETFONT, (WPARAM)font, FALSE);
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return (int)message.wParam;
}
