// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
#include "winpick.h"

#include "loupe.h"

#include <QString>
#include <QtGlobal>

#include <shellscalingapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace winpick {

const wchar_t Name[] = L"スクリーンの色を取得: クリックで色を取得、エスケープキーでキャンセル";

namespace {

const wchar_t ClassName[] = L"HuewickScreenPick";

// Kept for the run, never written anywhere.
int zoom = loupe::DefaultStep;

struct Pick
{
    HWND window = nullptr;
    // The copy of the virtual screen: one DIB section, read through bits
    // (top-down rows of blue, green, red and a spare byte) and drawn from
    // through shot.
    HDC shot = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    const std::uint32_t *bits = nullptr;
    RECT screen = {}; // the virtual screen, in screen coordinates
    std::vector<RECT> monitors;
    HBRUSH offScreen = nullptr; // the hatch of cells beyond every monitor

    POINT at = {}; // the pointer, in screen coordinates
    // The pick began with the left button pressed on the pick button, at
    // pressedAt; its release in place was at clickedTime.
    bool fromButton = false;
    POINT pressedAt = {};
    bool buttonClicked = false;
    LONG clickedTime = 0;
    // The left button went down in the pick; the second press of a
    // double-click on the pick button, whose release takes nothing.
    bool pressed = false, swallowed = false;
    bool rightPressed = false;

    // Ended by the user's own input (Taken, Cancelled), or by another
    // window's taking over (Lost), which keeps the activation it took.
    enum class State { Open, Taken, Cancelled, Lost } state = State::Open;
    COLORREF colour = 0;

    RECT loupe = {}; // the view as last placed, in screen coordinates
    HFONT font = nullptr;
    UINT fontDpi = 0;

    int width() const { return screen.right - screen.left; }
    int height() const { return screen.bottom - screen.top; }
    bool onScreen(POINT pt) const
    {
        return std::any_of(monitors.begin(), monitors.end(),
                           [pt](const RECT &r) { return PtInRect(&r, pt); });
    }
    // Only for a point on a monitor, which is in the copy.
    COLORREF colourAt(POINT pt) const
    {
        const std::uint32_t pixel = bits[std::size_t(pt.y - screen.top) * std::size_t(width()) +
                                         std::size_t(pt.x - screen.left)];
        return RGB((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
    }
    // Where the window's client area starts on the screen: a window manager
    // may have moved the window (openbox keeps a full-screen one on one
    // monitor), so nothing assumes it covers the copy.
    POINT origin() const
    {
        POINT o = {0, 0};
        ClientToScreen(window, &o);
        return o;
    }
};

QString code(COLORREF c)
{
    return QStringLiteral("#%1%2%3")
        .arg(GetRValue(c), 2, 16, QLatin1Char('0'))
        .arg(GetGValue(c), 2, 16, QLatin1Char('0'))
        .arg(GetBValue(c), 2, 16, QLatin1Char('0'));
}

// The DPI of the monitor under pt, which sizes the view there.
UINT dpiAt(POINT pt)
{
    UINT x = 96, y = 96;
    if (FAILED(GetDpiForMonitor(MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), MDT_EFFECTIVE_DPI,
                                &x, &y)) ||
        x == 0)
        return 96;
    return x;
}

void useFontFor(Pick &p, UINT dpi)
{
    if (p.font && p.fontDpi == dpi)
        return;
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
        return;
    if (HFONT font = CreateFontIndirectW(&metrics.lfStatusFont)) {
        if (p.font)
            DeleteObject(p.font);
        p.font = font;
        p.fontDpi = dpi;
    }
}

struct Layout
{
    double scale;
    int cell, view, pad, border;
    QString text;
    RECT textRect; // within the view
    RECT rect;     // on the screen
};

// The view for the pointer's place, sized for its monitor's scale and kept
// on that monitor; empty where the pointer is on none.
Layout layout(Pick &p, HDC dc)
{
    Layout l = {};
    const HMONITOR monitor = MonitorFromPoint(p.at, MONITOR_DEFAULTTONULL);
    MONITORINFO info = {sizeof info, {}, {}, 0};
    if (!monitor || !p.onScreen(p.at) || !GetMonitorInfoW(monitor, &info))
        return l;
    const UINT dpi = dpiAt(p.at);
    useFontFor(p, dpi);
    l.scale = dpi / 96.0;
    l.cell = loupe::cellSide(zoom, l.scale);
    l.view = loupe::viewSide(zoom, l.scale);
    l.pad = loupe::scaled(loupe::Padding, l.scale);
    l.border = loupe::scaled(loupe::Border, l.scale);
    l.text = loupe::text(code(p.colourAt(p.at)), p.at.x, p.at.y);

    HGDIOBJ before = SelectObject(dc, p.font);
    RECT measured = {0, 0, 0, 0};
    DrawTextW(dc, reinterpret_cast<const wchar_t *>(l.text.utf16()), int(l.text.size()), &measured,
              DT_CALCRECT | DT_NOPREFIX);
    SelectObject(dc, before);
    const int inset = l.pad + l.border;
    const int width = std::max<int>(l.view, measured.right) + 2 * inset;
    const int height = l.view + measured.bottom + 3 * l.pad + 2 * l.border;
    l.textRect = {inset, inset + l.view + l.pad, width - inset, height - inset};

    const RECT &m = info.rcMonitor;
    const loupe::Rect at =
        loupe::place(p.at.x, p.at.y, width, height,
                     {m.left, m.top, m.right - m.left, m.bottom - m.top}, l.scale);
    l.rect = {at.left, at.top, at.right(), at.bottom()};
    return l;
}

// The view, drawn into dc with its top left corner at (0, 0).
void drawLoupe(const Pick &p, HDC dc, const Layout &l)
{
    const int width = l.rect.right - l.rect.left, height = l.rect.bottom - l.rect.top;
    const RECT all = {0, 0, width, height};
    FillRect(dc, &all, GetSysColorBrush(COLOR_INFOTEXT));
    const RECT inside = {l.border, l.border, width - l.border, height - l.border};
    FillRect(dc, &inside, GetSysColorBrush(COLOR_INFOBK));

    const int cells = loupe::Steps[std::size_t(zoom)].cells, half = cells / 2;
    const int x0 = l.border + l.pad, y0 = l.border + l.pad;
    HGDIOBJ brush = GetStockObject(DC_BRUSH);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, GetSysColor(COLOR_BTNSHADOW));
    for (int row = 0; row < cells; ++row) {
        for (int column = 0; column < cells; ++column) {
            const POINT from = {p.at.x - half + column, p.at.y - half + row};
            const RECT r = {x0 + column * l.cell, y0 + row * l.cell, x0 + (column + 1) * l.cell,
                            y0 + (row + 1) * l.cell};
            if (p.onScreen(from)) {
                SetDCBrushColor(dc, p.colourAt(from));
                FillRect(dc, &r, static_cast<HBRUSH>(brush));
            } else {
                // Beyond every monitor: hatched, never a colour.
                FillRect(dc, &r, p.offScreen);
            }
        }
    }
    // The centre, framed in black and white so that it shows on any colour.
    RECT centre = {x0 + half * l.cell, y0 + half * l.cell, x0 + (half + 1) * l.cell,
                   y0 + (half + 1) * l.cell};
    FrameRect(dc, &centre, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&centre, -1, -1);
    FrameRect(dc, &centre, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    RECT textRect = l.textRect;
    HGDIOBJ before = SelectObject(dc, p.font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    DrawTextW(dc, reinterpret_cast<const wchar_t *>(l.text.utf16()), int(l.text.size()), &textRect,
              DT_NOPREFIX);
    SelectObject(dc, before);
}

void invalidate(const Pick &p, const RECT &onScreen)
{
    if (IsRectEmpty(&onScreen))
        return;
    const POINT o = p.origin();
    RECT r = onScreen;
    OffsetRect(&r, -o.x, -o.y);
    InvalidateRect(p.window, &r, FALSE);
}

// Places the view for the pointer's place, after a move or a zoom.
void refresh(Pick &p)
{
    invalidate(p, p.loupe);
    HDC dc = GetDC(p.window);
    p.loupe = layout(p, dc).rect;
    ReleaseDC(p.window, dc);
    invalidate(p, p.loupe);
}

void moveTo(Pick &p, POINT at)
{
    if (at.x == p.at.x && at.y == p.at.y)
        return;
    p.at = at;
    refresh(p);
}

void end(Pick &p, Pick::State state)
{
    if (p.state != Pick::State::Open)
        return;
    p.state = state;
    // Ended in a sent message (an activation, a lost capture), the loop
    // would see it only at the next posted one.
    PostMessageW(p.window, WM_NULL, 0, 0);
}

// Takes the pixel under the pointer; nothing where the pointer is on no
// monitor, or where another window has come up over the pick there, since
// the user sees that window and not the copy.
void take(Pick &p)
{
    if (!p.onScreen(p.at) || WindowFromPoint(p.at) != p.window) {
        end(p, Pick::State::Cancelled);
        return;
    }
    p.colour = p.colourAt(p.at);
    end(p, Pick::State::Taken);
}

POINT screenPoint(const Pick &p, LPARAM lParam)
{
    const POINT o = p.origin();
    return {GET_X_LPARAM(lParam) + o.x, GET_Y_LPARAM(lParam) + o.y};
}

void zoomTo(Pick &p, int step)
{
    if (step == zoom)
        return;
    zoom = step;
    refresh(p);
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
        const POINT o = p->origin();
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, p->shot,
               r.left + o.x - p->screen.left, r.top + o.y - p->screen.top, SRCCOPY);
        // The view is drawn whole off the screen and then shown, so that it
        // never flickers.
        const Layout l = layout(*p, dc);
        const int w = l.rect.right - l.rect.left, h = l.rect.bottom - l.rect.top;
        if (w > 0 && h > 0) {
            HDC memory = CreateCompatibleDC(dc);
            HBITMAP image = CreateCompatibleBitmap(dc, w, h);
            if (memory && image) {
                HGDIOBJ before = SelectObject(memory, image);
                drawLoupe(*p, memory, l);
                BitBlt(dc, l.rect.left - o.x, l.rect.top - o.y, w, h, memory, 0, 0, SRCCOPY);
                SelectObject(memory, before);
            }
            if (image)
                DeleteObject(image);
            if (memory)
                DeleteDC(memory);
        }
        p->loupe = l.rect;
        EndPaint(window, &paint);
        return 0;
    }
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_CROSS));
        return TRUE;
    case WM_MOUSEMOVE:
        moveTo(*p, screenPoint(*p, lParam));
        return 0;
    case WM_LBUTTONDOWN: {
        const POINT at = screenPoint(*p, lParam);
        // The second press of a double-click on the pick button.
        if (p->buttonClicked &&
            LONG(GetMessageTime() - p->clickedTime) <= LONG(GetDoubleClickTime()) &&
            std::abs(at.x - p->pressedAt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
            std::abs(at.y - p->pressedAt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2) {
            p->buttonClicked = false;
            p->swallowed = true;
            return 0;
        }
        p->buttonClicked = false;
        p->pressed = true;
        moveTo(*p, at);
        return 0;
    }
    case WM_LBUTTONUP: {
        const POINT at = screenPoint(*p, lParam);
        if (p->swallowed) {
            p->swallowed = false;
            return 0;
        }
        if (!p->pressed) {
            if (!p->fromButton)
                return 0;
            p->fromButton = false;
            // The press on the pick button released where it was is a click
            // on the button: the pick stays open for the click on the screen.
            if (std::abs(at.x - p->pressedAt.x) <= GetSystemMetrics(SM_CXDRAG) &&
                std::abs(at.y - p->pressedAt.y) <= GetSystemMetrics(SM_CYDRAG)) {
                p->buttonClicked = true;
                p->clickedTime = GetMessageTime();
                return 0;
            }
        }
        moveTo(*p, at);
        take(*p);
        return 0;
    }
    case WM_RBUTTONDOWN:
        p->rightPressed = true;
        return 0;
    case WM_RBUTTONUP:
        // On the release, so that no window beneath gets it.
        if (p->rightPressed)
            end(*p, Pick::State::Cancelled);
        return 0;
    case WM_MOUSEWHEEL:
        zoomTo(*p,
               GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? loupe::zoomedIn(zoom) : loupe::zoomedOut(zoom));
        return 0;
    case WM_CHAR:
        if (wParam == L'+' || wParam == L'=')
            zoomTo(*p, loupe::zoomedIn(zoom));
        else if (wParam == L'-')
            zoomTo(*p, loupe::zoomedOut(zoom));
        return 0;
    case WM_KEYDOWN: {
        POINT to = p->at;
        switch (wParam) {
        case VK_ESCAPE:
            end(*p, Pick::State::Cancelled);
            return 0;
        case VK_RETURN:
            // Not the repeat of an Enter that started the pick.
            if (!(lParam & (1 << 30)))
                take(*p);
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
        // The pointer moves with the keys, pixel by pixel, never off every
        // monitor; the pick follows where it really went.
        if (!p->onScreen(to))
            return 0;
        SetCursorPos(to.x, to.y);
        POINT now;
        if (GetCursorPos(&now))
            moveTo(*p, now);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            end(*p, Pick::State::Lost);
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != window)
            end(*p, Pick::State::Lost);
        return 0;
    case WM_CANCELMODE:
    // The copy is then a picture of screens that are no longer there.
    case WM_DISPLAYCHANGE:
        end(*p, Pick::State::Lost);
        return 0;
    case WM_CLOSE:
        end(*p, Pick::State::Cancelled);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

BOOL CALLBACK addMonitor(HMONITOR, HDC, LPRECT rect, LPARAM data)
{
    reinterpret_cast<std::vector<RECT> *>(data)->push_back(*rect);
    return TRUE;
}

// The virtual screen as it is now, layered windows in it, into one DIB
// section: a screen-compatible bitmap and a window-sized copy of it would
// hold the screen twice (133 MB for four 4K monitors).
bool copyScreen(Pick &p)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = p.width();
    info.bmiHeader.biHeight = -p.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    void *bits = nullptr;
    p.shot = CreateCompatibleDC(screen);
    p.bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const bool copied = screen && p.shot && p.bitmap &&
                        (p.oldBitmap = SelectObject(p.shot, p.bitmap)) &&
                        BitBlt(p.shot, 0, 0, p.width(), p.height(), screen, p.screen.left,
                               p.screen.top, SRCCOPY | CAPTUREBLT);
    if (screen)
        ReleaseDC(nullptr, screen);
    GdiFlush();
    p.bits = static_cast<const std::uint32_t *>(bits);
    return copied && p.bits;
}

void release(Pick &p)
{
    if (p.font)
        DeleteObject(p.font);
    if (p.offScreen)
        DeleteObject(p.offScreen);
    if (p.oldBitmap)
        SelectObject(p.shot, p.oldBitmap);
    if (p.bitmap)
        DeleteObject(p.bitmap);
    if (p.shot)
        DeleteDC(p.shot);
}

} // namespace

std::optional<COLORREF> pick(HWND owner, bool buttonHeld)
{
    static const ATOM windowClass = [] {
        WNDCLASSEXW c = {};
        c.cbSize = sizeof c;
        c.lpfnWndProc = windowProc;
        c.hInstance = GetModuleHandleW(nullptr);
        c.hCursor = LoadCursorW(nullptr, IDC_CROSS);
        c.lpszClassName = ClassName;
        return RegisterClassExW(&c);
    }();
    if (!windowClass) {
        qWarning("Screen pick: its window class could not be registered (error %lu)",
                 GetLastError());
        return std::nullopt;
    }

    Pick p;
    p.fromButton = buttonHeld;
    p.screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
    p.screen.right = p.screen.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    p.screen.bottom = p.screen.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&p.monitors));
    // Only what the copy holds counts as on a monitor.
    for (RECT &m : p.monitors)
        IntersectRect(&m, &m, &p.screen);
    if (!copyScreen(p)) {
        qWarning("Screen pick: the screen (%d × %d pixels) could not be copied (error %lu)",
                 p.width(), p.height(), GetLastError());
        release(p);
        return std::nullopt;
    }
    p.offScreen = CreateHatchBrush(HS_BDIAGONAL, GetSysColor(COLOR_3DDKSHADOW));

    // Made as a small popup, then a plain frameless window over the whole
    // virtual screen: Wine (8.0) gives a full-screen popup, or a window made
    // with a caption, to the window manager, which keeps it on one monitor
    // (openbox moves it to the pointer's, and the focus leaves it as it
    // does); a window of neither kind stays Wine's own, above everything.
    p.window =
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, ClassName, Name, WS_POPUP, p.screen.left,
                        p.screen.top, 1, 1, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (p.window)
        SetWindowLongPtrW(p.window, GWL_STYLE, 0);
    if (!p.window) {
        qWarning("Screen pick: its window could not be made (error %lu)", GetLastError());
        release(p);
        return std::nullopt;
    }
    SetWindowLongPtrW(p.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&p));
    GetCursorPos(&p.pressedAt);
    p.at = p.pressedAt;
    SetWindowPos(p.window, HWND_TOPMOST, p.screen.left, p.screen.top, p.width(), p.height(),
                 SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
    SetForegroundWindow(p.window);
    SetFocus(p.window);
    SetCapture(p.window);
    refresh(p);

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
    SetWindowLongPtrW(p.window, GWLP_USERDATA, 0);
    DestroyWindow(p.window);
    // The chooser is brought back only for the user's own end of the pick:
    // another window that took the activation keeps it.
    if (p.state != Pick::State::Lost)
        SetForegroundWindow(owner);
    release(p);
    if (quit)
        PostQuitMessage(int(message.wParam));
    if (p.state != Pick::State::Taken)
        return std::nullopt;
    return p.colour;
}

} // namespace winpick
