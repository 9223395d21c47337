// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
#include "x11pick.h"

#include "loupe.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QStyleHints>
#include <QTimer>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstring>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcPick, "huewick.pick")

// The pick window's name, as the Windows pick's.
const char Name[] = "スクリーンの色を取得: クリックで色を取得、エスケープキーでキャンセル";

// The X cursor font's crosshair (X11/cursorfont.h's XC_crosshair).
constexpr uint16_t Crosshair = 34;

// Keysyms (X11/keysymdef.h).
enum : xcb_keysym_t {
    KsReturn = 0xff0d,
    KsKpEnter = 0xff8d,
    KsEscape = 0xff1b,
    KsLeft = 0xff51,
    KsUp = 0xff52,
    KsRight = 0xff53,
    KsDown = 0xff54,
    KsPlus = 0x2b,
    KsEqual = 0x3d,
    KsKpAdd = 0xffab,
    KsMinus = 0x2d,
    KsKpSubtract = 0xffad,
};

constexpr std::chrono::milliseconds FrameInterval{16};

// Kept for the run, never written anywhere.
int zoom = loupe::DefaultStep;

struct Monitor
{
    loupe::Rect rect;
    double scale;
};

template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> Owned<Reply> own(Reply *reply)
{
    return Owned<Reply>(reply, &std::free);
}

} // namespace

struct X11Pick::State
{
    xcb_connection_t *c = nullptr;
    xcb_window_t root = XCB_NONE;
    xcb_window_t window = XCB_NONE;
    xcb_pixmap_t shot = XCB_NONE;
    xcb_cursor_t cursor = XCB_NONE;
    xcb_gcontext_t gc = XCB_NONE;
    bool pointerGrabbed = false, keyboardGrabbed = false;
    QImage image; // the shot, as the client reads it
    std::vector<Monitor> monitors;
    xcb_keycode_t minKeycode = 0;
    int keysymsPerKeycode = 0;
    std::vector<xcb_keysym_t> keysyms;

    int x = 0, y = 0; // the pointer, in root coordinates
    // The left button went down on the pick button (fromButton) or on the
    // screen (pressed), at pressedX, pressedY.
    bool fromButton = false, pressed = false;
    int pressedX = 0, pressedY = 0;
    // That press on the pick button released in place, clicked ago; the
    // second press of a double-click on the button, whose release takes
    // nothing.
    bool buttonClicked = false, swallowed = false;
    QElapsedTimer clicked;
    bool rightPressed = false;
    bool refreshing = false;          // a redraw is queued
    QColor shown;                     // the colour the chooser was last told
    loupe::Rect drawn = {0, 0, 0, 0}; // the loupe as last drawn
    bool done = false;

    ~State()
    {
        if (!c)
            return;
        if (pointerGrabbed)
            xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        if (keyboardGrabbed)
            xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        if (window != XCB_NONE)
            xcb_destroy_window(c, window);
        if (gc != XCB_NONE)
            xcb_free_gc(c, gc);
        if (shot != XCB_NONE)
            xcb_free_pixmap(c, shot);
        if (cursor != XCB_NONE)
            xcb_free_cursor(c, cursor);
        xcb_flush(c);
    }

    const Monitor *monitorAt(int px, int py) const
    {
        for (const Monitor &m : monitors) {
            if (m.rect.contains(px, py))
                return &m;
        }
        return nullptr;
    }
    bool onScreen(int px, int py) const
    {
        return px >= 0 && py >= 0 && px < image.width() && py < image.height() && monitorAt(px, py);
    }
    QColor colourAt(int px, int py) const { return QColor(image.pixel(px, py)); }
    bool keyIs(xcb_keycode_t code, std::initializer_list<xcb_keysym_t> wanted) const
    {
        const int row = int(code) - int(minKeycode);
        if (row < 0 || keysymsPerKeycode <= 0 ||
            std::size_t((row + 1) * keysymsPerKeycode) > keysyms.size())
            return false;
        // The unshifted and shifted symbols both count: + is Shift+= on many layouts.
        for (int column = 0; column < std::min(keysymsPerKeycode, 2); ++column) {
            const xcb_keysym_t sym = keysyms[std::size_t(row * keysymsPerKeycode + column)];
            for (xcb_keysym_t w : wanted) {
                if (sym == w)
                    return true;
            }
        }
        return false;
    }
};

namespace {

// Each monitor the X server reports, with the scale Qt gives its screen.
std::vector<Monitor> monitorsOf(xcb_connection_t *c, xcb_window_t root, int width, int height)
{
    std::vector<Monitor> monitors;
    const auto screens = QGuiApplication::screens();
    const auto scaleOf = [&](const QString &name) {
        for (QScreen *s : screens) {
            if (s->name() == name)
                return s->devicePixelRatio();
        }
        return qGuiApp->devicePixelRatio();
    };
    const xcb_query_extension_reply_t *randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (randr && randr->present) {
        auto reply =
            own(xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, root, 1), nullptr));
        if (reply) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t *m = it.data;
                auto name = own(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, m->name), nullptr));
                const QString named =
                    name ? QString::fromLatin1(xcb_get_atom_name_name(name.get()),
                                               xcb_get_atom_name_name_length(name.get()))
                         : QString();
                monitors.push_back({{m->x, m->y, m->width, m->height}, scaleOf(named)});
            }
        }
    }
    if (monitors.empty())
        monitors.push_back({{0, 0, width, height}, qGuiApp->devicePixelRatio()});
    return monitors;
}

// The root's visual, where it is one this reads: 24-bit true colour, as
// every X server of a desktop has.
bool readableRoot(xcb_connection_t *c, const xcb_screen_t *screen)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    bool thirtyTwo = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == screen->root_depth)
            thirtyTwo = f.data->bits_per_pixel == 32;
    }
    if (!thirtyTwo)
        return false;
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->visual_id == screen->root_visual)
                return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                       v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 &&
                       v.data->blue_mask == 0xff;
        }
    }
    return false;
}

} // namespace

bool X11Pick::available()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
}

X11Pick *X11Pick::start(QObject *parent, bool buttonHeld)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        qCWarning(lcPick, "no X server to pick from");
        return nullptr;
    }
#ifdef __GLIBC__
    // The screen comes in one allocation of libxcb's (33 MB on 3840x2160).
    // glibc maps the first one and, once it is freed, raises its mmap
    // threshold to that size, so that the next picks' screens stay in a
    // thread's heap after the pick (malloc_trim leaves a thread heap's top
    // alone): a fixed threshold maps every one and gives it back.
    static const bool mapped = mallopt(M_MMAP_THRESHOLD, 4 << 20);
    Q_UNUSED(mapped);
#endif
    auto d = std::make_unique<State>();
    xcb_connection_t *c = d->c = x11->connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    d->root = screen->root;
    const int width = screen->width_in_pixels, height = screen->height_in_pixels;
    if (!readableRoot(c, screen)) {
        qCWarning(lcPick, "the screen's pixels are in a form this cannot read; no pick");
        return nullptr;
    }

    // Grabbed first, on the root, which is always viewable: where another
    // program holds the pointer or keyboard, nothing else is done.
    d->cursor = xcb_generate_id(c);
    {
        const xcb_font_t font = xcb_generate_id(c);
        xcb_open_font(c, font, 6, "cursor");
        xcb_create_glyph_cursor(c, d->cursor, font, font, Crosshair, Crosshair + 1, 0, 0, 0, 0xffff,
                                0xffff, 0xffff);
        xcb_close_font(c, font);
    }
    const uint16_t pointerEvents =
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
    // A press on the pick button leaves Qt's XInput 2 grab of the press, the
    // program's own but of another kind, which a core grab is refused for.
    if (buttonHeld)
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    auto pointer = own(xcb_grab_pointer_reply(
        c,
        xcb_grab_pointer(c, 0, d->root, pointerEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_NONE, d->cursor, XCB_CURRENT_TIME),
        nullptr));
    d->pointerGrabbed = pointer && pointer->status == XCB_GRAB_STATUS_SUCCESS;
    if (!d->pointerGrabbed) {
        qCWarning(lcPick, "another program holds the pointer; no pick");
        return nullptr;
    }
    auto keyboard =
        own(xcb_grab_keyboard_reply(c,
                                    xcb_grab_keyboard(c, 0, d->root, XCB_CURRENT_TIME,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                    nullptr));
    d->keyboardGrabbed = keyboard && keyboard->status == XCB_GRAB_STATUS_SUCCESS;
    if (!d->keyboardGrabbed) {
        qCWarning(lcPick, "another program holds the keyboard; no pick");
        return nullptr;
    }

    // Asked before the copy, whose drawing a reply would wait for.
    const auto atom = [c](const char *name) {
        auto reply = own(xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_NONE);
    };
    static const xcb_atom_t netName = atom("_NET_WM_NAME"), utf8 = atom("UTF8_STRING");

    // The screen as it is now, copied on the server (every window on it
    // included) and read from that copy, so that what is shown and what is
    // taken are one picture.
    d->shot = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, d->shot, d->root, uint16_t(width), uint16_t(height));
    d->gc = xcb_generate_id(c);
    const uint32_t include = XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS;
    xcb_create_gc(c, d->gc, d->shot, XCB_GC_SUBWINDOW_MODE, &include);
    xcb_copy_area(c, d->root, d->shot, d->gc, 0, 0, 0, 0, uint16_t(width), uint16_t(height));
    // One window over the whole root, above everything and outside the
    // window manager's reach, whose background is the copy.
    d->window = xcb_generate_id(c);
    const uint32_t values[] = {d->shot, 1, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, screen->root_depth, d->window, d->root, 0, 0, uint16_t(width),
                      uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    if (netName != XCB_NONE && utf8 != XCB_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, d->window, netName, utf8, 8,
                            uint32_t(std::strlen(Name)), Name);
    static const char Class[] = "huewick-pick\0huewick";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, d->window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof Class, Class);
    // Shown before it is read: the server has the picture already.
    xcb_map_window(c, d->window);
    xcb_flush(c);

    xcb_generic_error_t *error = nullptr;
    xcb_get_image_reply_t *image =
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, d->shot, 0, 0,
                                          uint16_t(width), uint16_t(height), ~0u),
                            &error);
    if (!image || xcb_get_image_data_length(image) < width * height * 4) {
        qCWarning(lcPick, "the screen could not be read (X error %d); no pick",
                  error ? int(error->error_code) : 0);
        std::free(error);
        std::free(image);
        return nullptr;
    }
    // The reply is the image's memory: no second copy of a screen.
    d->image = QImage(
        xcb_get_image_data(image), width, height, width * 4, QImage::Format_RGB32,
        [](void *reply) { std::free(reply); }, image);

    d->monitors = monitorsOf(c, d->root, width, height);
    const xcb_setup_t *setup = xcb_get_setup(c);
    d->minKeycode = setup->min_keycode;
    auto mapping = own(xcb_get_keyboard_mapping_reply(
        c,
        xcb_get_keyboard_mapping(c, setup->min_keycode,
                                 uint8_t(setup->max_keycode - setup->min_keycode + 1)),
        nullptr));
    if (mapping) {
        d->keysymsPerKeycode = mapping->keysyms_per_keycode;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        d->keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
    }

    auto query = own(xcb_query_pointer_reply(c, xcb_query_pointer(c, d->root), nullptr));
    if (query) {
        d->x = query->root_x;
        d->y = query->root_y;
    }
    d->fromButton = buttonHeld;
    d->pressedX = d->x;
    d->pressedY = d->y;
    // A quick click's release can reach the button before the grab: it was
    // a click on the button all the same.
    if (buttonHeld && query && !(query->mask & XCB_KEY_BUT_MASK_BUTTON_1)) {
        d->fromButton = false;
        d->buttonClicked = true;
        d->clicked.start();
    }
    xcb_flush(c);
    auto *pick = new X11Pick(std::move(d), parent);
    pick->moved(pick->d->x, pick->d->y);
    return pick;
}

X11Pick::X11Pick(std::unique_ptr<State> state, QObject *parent)
    : QObject(parent), d(std::move(state))
{
    QAbstractEventDispatcher::instance()->installNativeEventFilter(this);
    // A change of the screens' layout makes the copy a picture of nothing.
    const auto layoutChanged = [this] { finish(false); };
    connect(qGuiApp, &QGuiApplication::screenAdded, this, layoutChanged);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, layoutChanged);
    for (QScreen *s : QGuiApplication::screens())
        connect(s, &QScreen::geometryChanged, this, layoutChanged);
}

X11Pick::~X11Pick()
{
    if (auto *dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->removeNativeEventFilter(this);
}

void X11Pick::cancel()
{
    finish(false);
}

void X11Pick::finish(bool take)
{
    if (d->done)
        return;
    d->done = true;
    const bool taken = take && d->onScreen(d->x, d->y);
    const QColor colour = taken ? d->colourAt(d->x, d->y) : QColor();
    // The grabs, the window and the copy go at once; the object later.
    QAbstractEventDispatcher::instance()->removeNativeEventFilter(this);
    d.reset(new State);
    d->done = true;

    deleteLater();
    if (taken)
        emit picked(colour);
    else
        emit ended();
}

void X11Pick::moved(int x, int y)
{
    d->x = x;
    d->y = y;
    // Drawn, and told to the chooser, at most once a frame of a 60 Hz
    // display, however fast the pointer reports: what a click or key takes
    // is always the last place.
    if (d->refreshing)
        return;
    d->refreshing = true;
    QTimer::singleShot(FrameInterval, this, [this] {
        if (d->done)
            return;
        d->refreshing = false;
        drawLoupe();
        if (!d->onScreen(d->x, d->y))
            return;
        // The chooser redraws for a new colour only.
        const QColor colour = d->colourAt(d->x, d->y);
        if (colour != d->shown) {
            d->shown = colour;
            emit hovered(colour);
        }
    });
}

void X11Pick::drawLoupe()
{
    xcb_connection_t *c = d->c;
    if (d->drawn.width > 0)
        xcb_clear_area(c, 0, d->window, int16_t(d->drawn.left), int16_t(d->drawn.top),
                       uint16_t(d->drawn.width), uint16_t(d->drawn.height));
    d->drawn = {0, 0, 0, 0};
    const Monitor *monitor = d->monitorAt(d->x, d->y);
    if (!monitor) {
        xcb_flush(c);
        return;
    }
    const double scale = monitor->scale;
    const loupe::Step step = loupe::Steps[std::size_t(zoom)];
    const int cell = loupe::cellSide(zoom, scale), view = loupe::viewSide(zoom, scale);
    const int pad = loupe::scaled(loupe::Padding, scale);
    const int border = loupe::scaled(loupe::Border, scale);

    const QColor here = d->colourAt(d->x, d->y);
    const QString text = loupe::text(here.name(), d->x, d->y);
    QFont font = QGuiApplication::font();
    const QFontMetrics metrics(font);
    const QRect textSize = metrics.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft, text);
    // Laid out in the monitor's logical pixels, drawn in its device pixels.
    const int width = std::max(view, int(textSize.width() * scale + 0.5)) + 2 * (pad + border);
    const int height = view + int(textSize.height() * scale + 0.5) + 3 * pad + 2 * border;
    const loupe::Rect at = loupe::place(d->x, d->y, width, height, monitor->rect, scale);

    QImage image(width, height, QImage::Format_RGB32);
    const QPalette palette = QGuiApplication::palette();
    image.fill(palette.color(QPalette::ToolTipBase));
    {
        QPainter p(&image);
        const QColor ink = palette.color(QPalette::ToolTipText);
        p.fillRect(0, 0, width, border, ink);
        p.fillRect(0, height - border, width, border, ink);
        p.fillRect(0, 0, border, height, ink);
        p.fillRect(width - border, 0, border, height, ink);
        const int x0 = border + pad, y0 = border + pad, half = step.cells / 2;
        for (int row = 0; row < step.cells; ++row) {
            for (int column = 0; column < step.cells; ++column) {
                const int sx = d->x - half + column, sy = d->y - half + row;
                const QRect r(x0 + column * cell, y0 + row * cell, cell, cell);
                if (d->onScreen(sx, sy)) {
                    p.fillRect(r, d->colourAt(sx, sy));
                } else {
                    // Beyond every monitor: hatched, never a colour.
                    p.fillRect(r, palette.color(QPalette::Mid));
                    p.fillRect(r, QBrush(palette.color(QPalette::Dark), Qt::BDiagPattern));
                }
            }
        }
        // The centre, framed in black and white so that it shows on any colour.
        const QRect centre(x0 + half * cell, y0 + half * cell, cell, cell);
        p.setPen(QPen(Qt::black, 0));
        p.drawRect(centre.adjusted(0, 0, -1, -1));
        p.setPen(QPen(Qt::white, 0));
        p.drawRect(centre.adjusted(1, 1, -2, -2));
        p.setPen(ink);
        p.setFont(font);
        p.scale(scale, scale);
        p.drawText(QRectF(x0 / scale, (y0 + view + pad) / scale, (width - x0) / scale,
                          (height - y0 - view - pad) / scale),
                   Qt::AlignLeft | Qt::AlignTop, text);
    }
    // Sent in bands that fit a request.
    const int rowsPerRequest =
        std::max(1, int((xcb_get_maximum_request_length(c) * 4 - 64) / (width * 4)));
    for (int top = 0; top < height; top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, height - top);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, d->window, d->gc, uint16_t(width),
                      uint16_t(rows), int16_t(at.left), int16_t(at.top + top), 0, 24,
                      uint32_t(width * rows * 4), image.constScanLine(top));
    }
    xcb_flush(c);
    d->drawn = at;
}

bool X11Pick::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (d->done || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7f) {
    case XCB_MOTION_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_motion_notify_event_t *>(event);
        if (e->event != d->root)
            return false;
        moved(e->root_x, e->root_y);
        return true;
    }
    case XCB_BUTTON_PRESS: {
        const auto *e = reinterpret_cast<const xcb_button_press_event_t *>(event);
        if (e->event != d->root)
            return false;
        if (e->detail == 3)
            d->rightPressed = true;
        else if (e->detail == 4 || e->detail == 5) {
            zoom = e->detail == 4 ? loupe::zoomedIn(zoom) : loupe::zoomedOut(zoom);
            drawLoupe();
        } else if (e->detail == 1) {
            const bool secondOfDoubleClick =
                d->buttonClicked &&
                d->clicked.elapsed() <= QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
                std::abs(e->root_x - d->pressedX) + std::abs(e->root_y - d->pressedY) <
                    QGuiApplication::styleHints()->startDragDistance();
            d->buttonClicked = false;
            if (secondOfDoubleClick)
                d->swallowed = true;
            else
                d->pressed = true;
        }
        return true;
    }
    case XCB_BUTTON_RELEASE: {
        const auto *e = reinterpret_cast<const xcb_button_release_event_t *>(event);
        if (e->event != d->root)
            return false;
        if (e->detail == 3 && d->rightPressed) {
            finish(false);
        } else if (e->detail == 1 && d->swallowed) {
            d->swallowed = false;
        } else if (e->detail == 1 && (d->pressed || d->fromButton)) {
            d->x = e->root_x;
            d->y = e->root_y;
            // A press on the pick button released where it was is a click on
            // the button: the pick stays open for the click on the screen.
            const bool dragged = std::abs(d->x - d->pressedX) + std::abs(d->y - d->pressedY) >=
                                 QGuiApplication::styleHints()->startDragDistance();
            if (d->pressed || dragged) {
                finish(true);
            } else {
                d->buttonClicked = true;
                d->clicked.start();
            }
            d->fromButton = false;
        }
        return true;
    }
    case XCB_KEY_PRESS: {
        const auto *e = reinterpret_cast<const xcb_key_press_event_t *>(event);
        if (d->keyIs(e->detail, {KsEscape})) {
            finish(false);
        } else if (d->keyIs(e->detail, {KsReturn, KsKpEnter})) {
            finish(true);
        } else if (d->keyIs(e->detail, {KsPlus, KsEqual, KsKpAdd})) {
            zoom = loupe::zoomedIn(zoom);
            drawLoupe();
        } else if (d->keyIs(e->detail, {KsMinus, KsKpSubtract})) {
            zoom = loupe::zoomedOut(zoom);
            drawLoupe();
        } else {
            int dx = 0, dy = 0;
            if (d->keyIs(e->detail, {KsLeft}))
                dx = -1;
            else if (d->keyIs(e->detail, {KsRight}))
                dx = 1;
            else if (d->keyIs(e->detail, {KsUp}))
                dy = -1;
            else if (d->keyIs(e->detail, {KsDown}))
                dy = 1;
            // One screen pixel a press, never off every monitor; the motion
            // the server reports then moves the pick.
            if ((dx || dy) && d->onScreen(d->x + dx, d->y + dy)) {
                xcb_warp_pointer(d->c, XCB_NONE, XCB_NONE, 0, 0, 0, 0, int16_t(dx), int16_t(dy));
                xcb_flush(d->c);
            }
        }
        return true;
    }
    case XCB_KEY_RELEASE:
        return reinterpret_cast<const xcb_key_release_event_t *>(event)->event == d->root;
    case XCB_EXPOSE: {
        const auto *e = reinterpret_cast<const xcb_expose_event_t *>(event);
        if (e->window != d->window)
            return false;
        if (e->count == 0 && d->drawn.width > 0) {
            d->drawn = {0, 0, 0, 0};
            drawLoupe();
        }
        return true;
    }
    default:
        return false;
    }
}
