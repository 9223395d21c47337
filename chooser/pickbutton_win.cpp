// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
#include "pickbutton_win.h"

#include "winpick.h"

#include <colordlg.h>
#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <iterator>

namespace pickbutton {
namespace {

// Qt's words for its own pick button, so that both choosers say the same.
const wchar_t Text[] = L"スクリーンの色を取得(&P)";
const wchar_t StateProperty[] = L"Huewick.PickButton";

// What the dialog needs to keep the button: the space below its lowest
// control, in pixels at 96 DPI.
struct State
{
    int margin96;
};

// The system's own procedure of every push button.
WNDPROC systemButtonProc = nullptr;

State *stateOf(HWND dialog)
{
    return static_cast<State *>(GetPropW(dialog, StateProperty));
}

RECT rectIn(HWND dialog, HWND child)
{
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

int dpiOf(HWND window)
{
    const UINT dpi = GetDpiForWindow(window);
    return dpi ? int(dpi) : 96;
}

int lowestBottom(HWND dialog)
{
    int lowest = 0;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        lowest = std::max(lowest, int(rectIn(dialog, c).bottom));
    return lowest;
}

// The dialog's height that holds its lowest control and the margin below.
int neededHeight(HWND dialog, const State &state)
{
    RECT frame, client;
    GetWindowRect(dialog, &frame);
    GetClientRect(dialog, &client);
    const int chrome = (frame.bottom - frame.top) - client.bottom;
    return lowestBottom(dialog) + MulDiv(state.margin96, dpiOf(dialog), 96) + chrome;
}

UINT refitMessage()
{
    static const UINT message = RegisterWindowMessageW(L"Huewick.PickButton.Refit");
    return message;
}

// The button starts the pick as the mouse presses it, so that a drag from
// it and a release over the screen takes the colour there; a plain click
// leaves the pick open for the next click. The keyboard clicks it (Space,
// Enter, and Alt+P, for which the dialog sends BM_CLICK: a press and a
// release with no button down), which the hook answers with a pick that
// waits for its click.
LRESULT CALLBACK buttonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) && (wParam & MK_LBUTTON) &&
        (GetKeyState(VK_LBUTTON) & 0x8000)) {
        HWND dialog = GetParent(button);
        SetFocus(button);
        if (const auto colour = winpick::pick(dialog, true))
            setColour(dialog, *colour);
        return 0;
    }
    return CallWindowProcW(systemButtonProc, button, message, wParam, lParam);
}

} // namespace

HWND add(HWND dialog)
{
    HWND define = GetDlgItem(dialog, COLOR_MIX);
    HWND ok = GetDlgItem(dialog, IDOK);
    if (!define || !ok)
        return nullptr;
    const RECT row = rectIn(dialog, define);
    const int okTop = rectIn(dialog, ok).top;
    const int rowHeight = okTop - row.top;
    if (rowHeight < row.bottom - row.top)
        return nullptr;

    // The text in the dialog's font, with a push button's margins, within
    // the define button's width.
    const auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    HDC dc = GetDC(dialog);
    HGDIOBJ before = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    RECT text = {0, 0, 0, 0};
    DrawTextW(dc, Text, -1, &text, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, before);
    ReleaseDC(dialog, dc);
    const int margins = MulDiv(12, dpiOf(dialog), 96);
    if (text.right + margins > row.right - row.left)
        return nullptr;

    RECT client;
    GetClientRect(dialog, &client);
    const int margin = client.bottom - lowestBottom(dialog);
    // Made first, so that a dialog where it cannot be is left as it was.
    HWND button = CreateWindowExW(
        0, L"BUTTON", Text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, row.left, row.top,
        row.right - row.left, row.bottom - row.top, dialog, reinterpret_cast<HMENU>(Id),
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)), nullptr);
    if (!button)
        return nullptr;
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Just before the define button in the Tab order, which is the z-order,
    // as it stands above it.
    HWND previous = GetWindow(define, GW_HWNDPREV);
    SetWindowPos(button, previous ? previous : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Down go the define button and what lies below it in its column, and
    // every control from OK's row on (Add to Custom Colors in the full
    // form); the full form's fields beside the define button stay.
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (c == button)
            continue;
        const RECT r = rectIn(dialog, c);
        const bool inColumn = r.left < row.right && r.right > row.left;
        if (r.top >= okTop || (inColumn && r.top >= row.top))
            SetWindowPos(c, nullptr, r.left, r.top + rowHeight, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    SetPropW(dialog, StateProperty, new State{MulDiv(margin, 96, dpiOf(dialog))});
    systemButtonProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(buttonProc)));

    RECT frame;
    GetWindowRect(dialog, &frame);
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left,
                 frame.bottom - frame.top + rowHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return button;
}

void setColour(HWND dialog, COLORREF colour)
{
    static const UINT setRgb = RegisterWindowMessageW(SETRGBSTRINGW);
    SendMessageW(dialog, setRgb, 0, colour);
    // Wine 8's chooser ignores SETRGBSTRING; its red, green and blue fields,
    // there in the basic form too, set its colour as the user's typing does.
    // Each is changed, then written, since a field that already holds the
    // value tells the chooser nothing, and a well clicked since may be its
    // colour.
    const int ids[] = {COLOR_RED, COLOR_GREEN, COLOR_BLUE};
    const int channels[] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        SetDlgItemInt(dialog, ids[i], UINT(channels[i] ^ 1), FALSE);
        SetDlgItemInt(dialog, ids[i], UINT(channels[i]), FALSE);
    }
}

UINT_PTR CALLBACK hook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        add(dialog);
        return TRUE;
    case WM_DPICHANGED:
        // Windows rescales the dialog's controls as it handles the change:
        // the height is fitted to them once they have moved.
        PostMessageW(dialog, refitMessage(), 0, 0);
        return FALSE;
    case WM_WINDOWPOSCHANGING: {
        // The dialog sizes itself (Wine's chooser to its saved size as the
        // full form opens; Windows as the DPI changes): never so short that
        // the moved controls are cut off.
        auto *position = reinterpret_cast<WINDOWPOS *>(lParam);
        const State *state = stateOf(dialog);
        if (!state || (position->flags & SWP_NOSIZE))
            return FALSE;
        const int needed = neededHeight(dialog, *state);
        if (position->cy < needed)
            position->cy = needed;
        return FALSE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == Id && HIWORD(wParam) == BN_CLICKED) {
            if (const auto colour = winpick::pick(dialog, false))
                setColour(dialog, *colour);
            return TRUE;
        }
        return FALSE;
    case WM_NCDESTROY:
        delete static_cast<State *>(RemovePropW(dialog, StateProperty));
        return FALSE;
    default:
        if (message == refitMessage() && stateOf(dialog)) {
            RECT frame;
            GetWindowRect(dialog, &frame);
            const int height = neededHeight(dialog, *stateOf(dialog));
            if (frame.bottom - frame.top != height)
                SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, height,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return TRUE;
        }
        return FALSE;
    }
}

} // namespace pickbutton
