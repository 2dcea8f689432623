// SPDX-License-Identifier: GPL-3.0-or-later
// known_delay DELAY_MS [SCALE]
//
// A window that answers every pointer motion with a frame exactly DELAY_MS later, drawn by the
// X server in one request: the check of bench/latency_probe against a known delay. It draws
// only the red band where ell would cross the probe's row (canvas y 150, the probe's default)
// for the motion's pointer x, with the press taken as ell's top end at x 400, as the program
// and bench/repaint_floor do. No toolkit stands between the motion and the frame, so what the
// probe reads above DELAY_MS is the probe's own error and the X server's path. Titled
// "known delay"; ends on SIGTERM.
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

namespace {

volatile sig_atomic_t stop = 0;
void onSignal(int) { stop = 1; }

double now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: known_delay DELAY_MS [SCALE]\n");
        return 2;
    }
    const double delay = std::atof(argv[1]) / 1000;
    const int s = argc > 2 ? std::atoi(argv[2]) : 1;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) || s < 1) return 2;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (screen->root_depth != 24) {
        std::fprintf(stderr, "known_delay: 24-bit screens only\n");
        return 2;
    }
    const xcb_window_t win = xcb_generate_id(c);
    const uint32_t values[] = {screen->white_pixel,
                               XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_POINTER_MOTION};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, win, screen->root, 0, 0, uint16_t(889 * s),
                      uint16_t(687 * s), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const char title[] = "known delay";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof title - 1, title);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, win, 0, nullptr);
    xcb_map_window(c, win);
    xcb_flush(c);

    // The probe's row, as latency_probe computes it: canvas origin (10, 50), row y 150, ell
    // from (top, 125) through (250, 350).
    const int rowY = (50 + 150) * s, spanX = 10 * s, spanW = 802 * s, rows = 5;
    const double yl = (rowY + 0.5) / s - 50, f = (yl - 125) / 225;
    std::vector<uint32_t> strip(size_t(spanW) * rows);
    auto draw = [&](double top) {
        const double cx = (top + (250 - top) * f + 10) * s - spanX;
        const long left = std::lround(cx - 2);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < spanW; ++x)
                strip[size_t(y * spanW + x)] = x >= left && x < left + 4 ? 0xff0000u : 0xffffffu;
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, win, gc, uint16_t(spanW), uint16_t(rows),
                      int16_t(spanX), int16_t(rowY - rows / 2), 0, 24,
                      uint32_t(strip.size() * 4), reinterpret_cast<const uint8_t*>(strip.data()));
        xcb_flush(c);
    };

    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    struct Due {
        double at, top;
    };
    std::deque<Due> queue;
    double pressX = 0, top = 400;
    pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (!stop && !xcb_connection_has_error(c)) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const double at = now();
            switch (e->response_type & 0x7f) {
            case XCB_BUTTON_PRESS:
                pressX = reinterpret_cast<xcb_button_press_event_t*>(e)->event_x;
                queue.push_back({at + delay, top = 400});
                break;
            case XCB_MOTION_NOTIFY:
                top = 400 + (reinterpret_cast<xcb_motion_notify_event_t*>(e)->event_x - pressX) / s;
                queue.push_back({at + delay, top});
                break;
            default: break;
            }
            std::free(e);
        }
        while (!queue.empty() && now() >= queue.front().at) {
            draw(queue.front().top);
            queue.pop_front();
        }
        const double wait = queue.empty() ? 0.05 : queue.front().at - now();
        if (wait > 0) {
            const timespec ts{0, long(std::min(wait, 0.05) * 1e9)};
            ppoll(&pfd, 1, &ts, nullptr);
        }
    }
    xcb_disconnect(c);
    return 0;
}
