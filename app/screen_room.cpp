// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/screen_room.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "app/form1.h"
#include "app/scale.h"

#ifdef TRELVANE_HAVE_XCB
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#endif

namespace desktop {

namespace {

#ifdef TRELVANE_HAVE_XCB
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The 32-bit values of a window property, empty when it is not set.
std::vector<uint32_t> property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name,
                               xcb_atom_t type)
{
    std::vector<uint32_t> out;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 1024), nullptr);
    if (r && r->format == 32) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
        out.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return out;
}

// The room the window manager's frame takes around a window (left + right, top + bottom), in
// device pixels, asked of the window manager for a window that is never shown. No window
// manager means no frame. Empty when a window manager is there but does not tell.
std::optional<scale::Size> frameExtents()
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return std::nullopt;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem || !it.data) {
        xcb_disconnect(c);
        return std::nullopt;
    }
    const xcb_window_t root = it.data->root;

    std::optional<scale::Size> result;
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t supported = atom(c, "_NET_SUPPORTED");
    const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    const std::vector<uint32_t> wm = property(c, root, check, XCB_ATOM_WINDOW);
    const std::vector<uint32_t> features = property(c, root, supported, XCB_ATOM_ATOM);
    const bool answers = std::find(features.begin(), features.end(), request) != features.end();
    if (wm.empty()) {
        result = scale::Size{0, 0};
    } else if (answers) {
        const xcb_window_t w = xcb_generate_id(c);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 0, 0, Form1::kInsideWidth,
                          Form1::kInsideHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          it.data->root_visual, XCB_CW_EVENT_MASK, &mask);
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = w;
        ev.type = request;
        xcb_send_event(c, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&ev));
        xcb_flush(c);
        // The answer is a property set on the window; wait for it a short while only.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
        while (!result) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                const bool mine =
                    (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                    reinterpret_cast<xcb_property_notify_event_t*>(e)->atom == extents;
                std::free(e);
                if (!mine) continue;
                const std::vector<uint32_t> v = property(c, w, extents, XCB_ATOM_CARDINAL);
                if (v.size() == 4) result = scale::Size{double(v[0] + v[1]), double(v[2] + v[3])};
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (result || left.count() <= 0 || xcb_connection_has_error(c)) break;
            poll(&pfd, 1, int(left.count()));
        }
        xcb_destroy_window(c, w);
        xcb_flush(c);
    }
    xcb_disconnect(c);
    return result;
}
#endif

}  // namespace

void applyScale(int argc, char** argv, std::optional<double> asked)
{
    // A scale the user already gave Qt stays in force; ours multiplies it.
    double outer = 1;
    if (const QByteArray env = qgetenv("QT_SCALE_FACTOR"); !env.isEmpty()) {
        bool ok = false;
        const double v = env.toDouble(&ok);
        if (ok && v > 0) outer = v;
    }

    // A first, windowless connection to the display tells the free area in the units the
    // window will be laid out in, the desktop's own scale included.
    scale::Size available{0, 0};
    scale::Size frame{0, 0};
    bool measured = false;
    bool frameUnknown = false;
    {
        int probeArgc = argc;
        std::vector<char*> probeArgv(argv, argv + argc + 1);
        QGuiApplication probe(probeArgc, probeArgv.data());
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QSize free = screen->availableGeometry().size();
            available = {double(free.width()), double(free.height())};
            measured = !free.isEmpty();
            // A Wayland client is told neither where the panels are nor how tall a frame the
            // compositor will put around it.
            frameUnknown = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
#ifdef TRELVANE_HAVE_XCB
            if (QGuiApplication::platformName() == QLatin1String("xcb")) {
                if (const std::optional<scale::Size> f = frameExtents()) {
                    const double dpr = screen->devicePixelRatio();
                    frame = {f->width / dpr, f->height / dpr};
                }
            }
#endif
        }
    }
    double chosen = asked.value_or(1);
    const scale::Size window{Form1::kInsideWidth, Form1::kInsideHeight};
    if (measured)
        chosen = frameUnknown ? scale::chooseScaleUnknownFrame(available, window, asked)
                              : scale::chooseScale(available, window, frame, asked);
    qputenv("QT_SCALE_FACTOR", QByteArray::number(outer * chosen));
}

}  // namespace desktop
