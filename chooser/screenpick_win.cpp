// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
#include "screenpick_win.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

namespace screenpick {

// Picks a colour from a still copy of the screen. pick() copies the virtual screen into a bitmap,
// covers the screen with a topmost window that paints that copy, and runs its own message loop
// until the state leaves Open. windowProc turns input into moveTo(), which shifts the magnified
// view, and end(), which settles the result. They share one Pick on pick()'s stack, reached
// through the window's GWLP_USERDATA; while that is unset, messages get default handling.
const wchar_t Name[] = L"スクリーンの色を取得: クリックで色を取得、エスケープキーでキャンセル";

namespace {

const wchar_t ClassName[] = L"HuewickScreenPick";
// Qt's words for the same, so that both choosers say the same.
const wchar_t Place[] = L"カーソル位置 %d, %d\nエスケープキーでキャンセル";

// The magnified view: Cells × Cells screen pixels, each shown as a square of
// Zoom pixels at 96 DPI, the centre one framed.
constexpr int Cells = 11;
constexpr int Zoom = 9;

// The window covers exactly the virtual screen, so its client coordinates are also the shot's
// coordinates; only text, monitor lookup and cursor calls need screen.left and screen.top added.
struct Pick
{
    HWND window = nullptr;
    HDC shot = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    RECT screen = {}; // the virtual screen, in screen coordinates
    POINT at = {};    // the pointer, in the shot's coordinates
    // True until the button press that began the pick is released without a drag.
    bool held = false;
    POINT pressedAt = {};
    enum class State { Open, Taken, Cancelled } state = State::Open;
    COLORREF colour = 0;
    RECT loupe = {}; // where the magnified view was last drawn
    HFONT font = nullptr;
};

int scaled(const Pick &p, int pixels)
{
    const UINT dpi = GetDpiForWindow(p.window);
    return MulDiv(pixels, dpi ? int(dpi) : 96, 96);
}

void placeText(const Pick &p, wchar_t *text, std::size_t size)
{
    const COLORREF c = GetPixel(p.shot, p.at.x, p.at.y);
    // Back to screen coordinates, which are negative on a monitor left of or above the primary:
    // 100 in a shot whose screen.left is -1920 shows as -1820.
    const int x = p.at.x + p.screen.left, y = p.at.y + p.screen.top;
    wchar_t place[128];
    std::swprintf(place, 128, Place, x, y);
    std::swprintf(text, size, L"#%02x%02x%02x\n%ls", GetRValue(c), GetGValue(c), GetBValue(c),
                  place);
}

// The magnified view with its text below, beside the pointer, kept on the
// pointer's monitor: on its other side where it would leave it.
RECT loupeRect(const Pick &p, HDC dc)
{
    wchar_t text[192];
    placeText(p, text, 192);
    RECT measured = {0, 0, 0, 0};
    // Measured in whatever font dc holds, so p.font must be selected first, as it must be for
    // drawLoupe().
    DrawTextW(dc, text, -1, &measured, DT_CALCRECT | DT_NOPREFIX);
    // One cell is scaled, then multiplied, so that cells stay whole pixels: at 144 DPI, 9 becomes
    // 14 and the view 11 × 14 = 154.
    const int view = Cells * scaled(p, Zoom), pad = scaled(p, 4), gap = scaled(p, 16);
    const int width = std::max<int>(view, measured.right) + 2 * pad;
    // Three pads: above the view, between view and text, and below the text. drawLoupe() lays out
    // by the same sums.
    const int height = view + measured.bottom + 3 * pad;

    const POINT onScreen = {p.at.x + p.screen.left, p.at.y + p.screen.top};
    MONITORINFO monitor = {sizeof monitor, {}, {}, 0};
    GetMonitorInfoW(MonitorFromPoint(onScreen, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT area = monitor.rcMonitor;
    OffsetRect(&area, -p.screen.left, -p.screen.top);
    int left = p.at.x + gap, top = p.at.y + gap;
    if (left + width > area.right)
        left = p.at.x - gap - width;
    if (top + height > area.bottom)
        top = p.at.y - gap - height;
    // Applied last, so where neither side has room the view stays on the monitor's left and top
    // edges, even if it then covers the pointer.
    left = std::max<int>(left, area.left);
    top = std::max<int>(top, area.top);
    return {left, top, left + width, top + height};
}

void drawLoupe(const Pick &p, HDC dc, const RECT &r)
{
    const int cell = scaled(p, Zoom), view = Cells * cell, pad = scaled(p, 4);
    HBRUSH back = GetSysColorBrush(COLOR_INFOBK);
    FillRect(dc, &r, back);
    FrameRect(dc, &r, GetSysColorBrush(COLOR_INFOTEXT));
    const int x0 = r.left + pad, y0 = r.top + pad;
    SetStretchBltMode(dc, COLORONCOLOR);
    // Starts 11 / 2 = 5 pixels left of and above the pointer, which puts the pointer's pixel in
    // the middle cell, index 5 of 0 to 10.
    StretchBlt(dc, x0, y0, view, view, p.shot, p.at.x - Cells / 2, p.at.y - Cells / 2, Cells, Cells,
               SRCCOPY);
    // The centre pixel, framed in black and white so that it shows on any colour.
    RECT centre = {x0 + (Cells / 2) * cell, y0 + (Cells / 2) * cell, 0, 0};
    centre.right = centre.left + cell;
    centre.bottom = centre.top + cell;
    FrameRect(dc, &centre, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&centre, -1, -1);
    FrameRect(dc, &centre, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    wchar_t text[192];
    placeText(p, text, 192);
    RECT textRect = {x0, y0 + view + pad, r.right - pad, r.bottom - pad};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    DrawTextW(dc, text, -1, &textRect, DT_NOPREFIX);
}

void end(Pick &p, Pick::State state)
{
    // The first ending wins. Releasing the capture after a colour is taken sends
    // WM_CAPTURECHANGED, which would otherwise turn Taken into Cancelled.
    if (p.state != Pick::State::Open)
        return;
    if (state == Pick::State::Taken)
        p.colour = GetPixel(p.shot, p.at.x, p.at.y);
    p.state = state;
}

void moveTo(Pick &p, POINT at)
{
    // Keeps the point on a pixel of the shot, 0 to 1919 for a width of 1920, so that GetPixel has
    // one to read.
    at.x = std::clamp<LONG>(at.x, 0, p.screen.right - p.screen.left - 1);
    at.y = std::clamp<LONG>(at.y, 0, p.screen.bottom - p.screen.top - 1);
    if (at.x == p.at.x && at.y == p.at.y)
        return;
    p.at = at;
    // The old place is invalidated before p.loupe is overwritten, the new one after, so that the
    // next paint restores the first and draws the second.
    InvalidateRect(p.window, &p.loupe, FALSE);
    HDC dc = GetDC(p.window);
    HGDIOBJ before = SelectObject(dc, p.font);
    p.loupe = loupeRect(p, dc);
    SelectObject(dc, before);
    ReleaseDC(p.window, dc);
    InvalidateRect(p.window, &p.loupe, FALSE);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto *p = reinterpret_cast<Pick *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!p)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        const RECT &r = paint.rcPaint;
        // The shot goes down first, wiping the view from its former place; the view is then drawn
        // over it.
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, p->shot, r.left, r.top,
               SRCCOPY);
        HGDIOBJ before = SelectObject(dc, p->font);
        drawLoupe(*p, dc, p->loupe);
        SelectObject(dc, before);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_CROSS));
        return TRUE;
    case WM_MOUSEMOVE:
        // The casts keep the sign: with the mouse captured, a coordinate can be negative, and
        // 65535 must read as -1.
        moveTo(*p, {short(LOWORD(lParam)), short(HIWORD(lParam))});
        return 0;
    case WM_LBUTTONUP: {
        // The release of the press that began the pick, without a drag: the
        // pick stays open for a click.
        const POINT at = {short(LOWORD(lParam)), short(HIWORD(lParam))};
        // With a drag width of 4, a press at x = 100 released at 103 leaves the pick open, while
        // one released at 105 takes the colour. Once held is cleared, the next release takes it
        // wherever it falls.
        if (p->held && std::abs(at.x - p->pressedAt.x) <= GetSystemMetrics(SM_CXDRAG) &&
            std::abs(at.y - p->pressedAt.y) <= GetSystemMetrics(SM_CYDRAG)) {
            p->held = false;
            return 0;
        }
        // Moves first, since end() reads the pixel at p.at.
        moveTo(*p, at);
        end(*p, Pick::State::Taken);
        return 0;
    }
    case WM_RBUTTONDOWN:
        end(*p, Pick::State::Cancelled);
        return 0;
    case WM_KEYDOWN: {
        POINT to = p->at;
        switch (wParam) {
        case VK_ESCAPE:
            end(*p, Pick::State::Cancelled);
            return 0;
        case VK_RETURN:
            end(*p, Pick::State::Taken);
            return 0;
        case VK_LEFT:
            --to.x;
            break;
        case VK_RIGHT:
            ++to.x;
            break;
        case VK_UP:
            --to.y;
            break;
        case VK_DOWN:
            ++to.y;
            break;
        default:
            return 0;
        }
        // The pointer moves with the keys, pixel by pixel.
        SetCursorPos(to.x + p->screen.left, to.y + p->screen.top);
        moveTo(*p, to);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            end(*p, Pick::State::Cancelled);
        return 0;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
        // lParam names the window gaining the capture only for WM_CAPTURECHANGED, so WM_CANCELMODE
        // cancels without looking at it.
        if (message == WM_CANCELMODE || reinterpret_cast<HWND>(lParam) != window)
            end(*p, Pick::State::Cancelled);
        return 0;
    case WM_CLOSE:
        // The window is not destroyed here: pick() does that once its loop has seen the state.
        end(*p, Pick::State::Cancelled);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

// Blocks until the pick ends, dispatching the thread's other messages meanwhile. Returns nothing
// on a cancel, on WM_QUIT, or if the class, the shot or the window cannot be made.
std::optional<COLORREF> pick(HWND owner, bool buttonHeld)
{
    // Registered once per process; a failure is remembered too, so later calls also return
    // nothing.
    static const ATOM windowClass = [] {
        WNDCLASSEXW c = {};
        c.cbSize = sizeof c;
        c.lpfnWndProc = windowProc;
        c.hInstance = GetModuleHandleW(nullptr);
        c.hCursor = LoadCursorW(nullptr, IDC_CROSS);
        c.lpszClassName = ClassName;
        return RegisterClassExW(&c);
    }();
    if (!windowClass)
        return std::nullopt;

    Pick p;
    p.held = buttonHeld;
    p.screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
    p.screen.right = p.screen.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    p.screen.bottom = p.screen.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    const int width = p.screen.right - p.screen.left, height = p.screen.bottom - p.screen.top;

    // The screen as it is now, layered windows in it.
    HDC screen = GetDC(nullptr);
    p.shot = CreateCompatibleDC(screen);
    p.bitmap = CreateCompatibleBitmap(screen, width, height);
    // Copied before the pick's own window exists, so that it is not in the picture. A null
    // oldBitmap tells release() that nothing was selected.
    const bool shot = p.shot && p.bitmap && (p.oldBitmap = SelectObject(p.shot, p.bitmap)) &&
                      BitBlt(p.shot, 0, 0, width, height, screen, p.screen.left, p.screen.top,
                             SRCCOPY | CAPTUREBLT);
    ReleaseDC(nullptr, screen);
    // Copes with a partly built Pick. The bitmap is deselected before it is deleted, as GDI
    // requires.
    const auto release = [&p] {
        if (p.font)
            DeleteObject(p.font);
        if (p.oldBitmap)
            SelectObject(p.shot, p.oldBitmap);
        if (p.bitmap)
            DeleteObject(p.bitmap);
        if (p.shot)
            DeleteDC(p.shot);
    };
    if (!shot) {
        release();
        return std::nullopt;
    }

    p.window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, ClassName, Name, WS_POPUP,
                               p.screen.left, p.screen.top, width, height, owner, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (!p.window) {
        release();
        return std::nullopt;
    }
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0,
                               GetDpiForWindow(p.window));
    p.font = CreateFontIndirectW(&metrics.lfStatusFont);
    SetWindowLongPtrW(p.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&p));
    POINT cursor;
    GetCursorPos(&cursor);
    p.pressedAt = {cursor.x - p.screen.left, cursor.y - p.screen.top};
    // A place moveTo() can never produce, so that the first call does not return early and lays
    // out p.loupe before the window shows.
    p.at = {-1, -1};
    moveTo(p, p.pressedAt);

    ShowWindow(p.window, SW_SHOW);
    SetForegroundWindow(p.window);
    SetFocus(p.window);
    // Brings the release of an already pressed button to this window.
    SetCapture(p.window);

    MSG message;
    bool quit = false;
    while (p.state == Pick::State::Open) {
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            quit = true;
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (GetCapture() == p.window)
        ReleaseCapture();
    // Cleared before the window goes, so that messages sent during its destruction no longer reach
    // p.
    SetWindowLongPtrW(p.window, GWLP_USERDATA, 0);
    DestroyWindow(p.window);
    SetForegroundWindow(owner);
    release();
    // The loop above consumed WM_QUIT; it is posted again, with its exit code, for the caller's
    // loop.
    if (quit)
        PostQuitMessage(int(message.wParam));
    if (p.state != Pick::State::Taken)
        return std::nullopt;
    return p.colour;
}

} // namespace screenpick
