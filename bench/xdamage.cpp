// SPDX-License-Identifier: GPL-3.0-or-later
// xdamage WINDOW
//
// Counts what the X server reports as drawn into WINDOW (a window id, decimal or 0x hex) and
// its children: every damaged rectangle as it comes, until SIGTERM or SIGINT, then prints one
// line "rects=N pixels=P" and ends. Prints "ready" once the damage object exists, so that a
// caller can wait for it before it starts to draw.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>

namespace {
volatile sig_atomic_t stop = 0;
void onSignal(int) { stop = 1; }
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: xdamage WINDOW\n");
        return 2;
    }
    const auto win = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 2;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
    if (!ext || !ext->present) {
        std::fprintf(stderr, "xdamage: the display has no DAMAGE extension\n");
        return 2;
    }
    std::free(xcb_damage_query_version_reply(
        c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    const xcb_damage_damage_t damage = xcb_generate_id(c);
    // Raw rectangles: each drawing request's own area, nothing merged or left out.
    xcb_damage_create(c, damage, win, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    std::printf("ready\n");
    std::fflush(stdout);

    const uint8_t notify = ext->first_event + XCB_DAMAGE_NOTIFY;
    long long rects = 0, pixels = 0;
    pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (!stop && !xcb_connection_has_error(c)) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == notify) {
                const auto* d = reinterpret_cast<xcb_damage_notify_event_t*>(e);
                ++rects;
                pixels += (long long)d->area.width * d->area.height;
            }
            std::free(e);
        }
        poll(&pfd, 1, 50);
    }
    std::printf("rects=%lld pixels=%lld\n", rects, pixels);
    xcb_disconnect(c);
    return 0;
}
