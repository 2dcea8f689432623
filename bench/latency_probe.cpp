// SPDX-License-Identifier: GPL-3.0-or-later
// latency_probe WINDOW RATE [key=value ...]
//
// Motion-to-frame latency of a drag, measured from outside the program. The probe presses on
// ell's top end in WINDOW (a window id, decimal or 0x hex) through XTest, sends pointer
// motions at RATE a second that turn ell to and fro, and listens to the X server's damage
// reports on the window. After each report that touches the probe's row (a row of the canvas
// below ell's top end, where only ell is red) it reads that row back from the screen, finds
// where the red line crosses it (the centroid of its red coverage) and so which motion the
// frame shows. Motion k's latency is the time from sending it to the first frame showing it
// or a later motion. It ends with the release and prints one line:
//   moves=N frames=F fps=… median_ms=… p95_ms=… max_ms=… last_median_ms=… last_max_ms=…
//   unmatched=U missing=M max_error_px=E
// fps counts the frames that show a new motion per second of moving; "last" is the lag of the
// frame that shows a pass's last motion (a pause follows each pass); unmatched counts frames
// whose red line stood where no motion put it, missing the motions no frame ever reached,
// max_error_px the largest distance between a frame's red line and the motion it was taken
// for (in screen pixels; half a motion's step is where a frame would be taken for another).
//
// keys: scale (1; QT_SCALE_FACTOR of the program), passes (6), from (300), to (460: ell's top
// x, canvas pixels, the sweep of each pass), step (2 canvas pixels a move), pause_ms (150
// after each pass), row (150: canvas y of the probe's row), origin_x, origin_y (10, 50: the
// canvas's origin inside the window), press_x, press_y (400, 125: ell's top end).
// Geometry of ell while it turns: from (top, 125) through B (250, 350), the initial screen's.
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

double now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void sleepUntil(double t)
{
    timespec ts{};
    ts.tv_sec = time_t(t);
    ts.tv_nsec = long((t - double(ts.tv_sec)) * 1e9);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
    }
}

struct Motion {
    double top = 0;     // ell's top x, canvas pixels
    double expect = 0;  // where ell then crosses the probe's row, screen pixels from the row's start
    double sent = 0;
    int pass = 0;       // 0: the warm-up, not counted
    bool last = false;  // the last of its pass
};

struct Frame {
    double at = 0;
    int shows = 0;  // index of the motion it shows
};

double quantile(std::vector<double> v, double q)
{
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    // Nearest rank: the value that q of the samples do not exceed.
    const size_t i = size_t(std::ceil(q * double(v.size())));
    return v[std::min(v.size() - 1, i == 0 ? 0 : i - 1)];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: latency_probe WINDOW RATE [key=value ...]\n");
        return 2;
    }
    const auto win = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const double rate = std::atof(argv[2]);
    std::map<std::string, double> opt = {
        {"scale", 1},    {"passes", 6},    {"from", 300},     {"to", 460},
        {"step", 2},     {"pause_ms", 150}, {"row", 150},      {"origin_x", 10},
        {"origin_y", 50}, {"press_x", 400}, {"press_y", 125},
    };
    for (int i = 3; i < argc; ++i) {
        const char* eq = std::strchr(argv[i], '=');
        if (!eq || !opt.count(std::string(argv[i], size_t(eq - argv[i])))) {
            std::fprintf(stderr, "latency_probe: unknown option %s\n", argv[i]);
            return 2;
        }
        opt[std::string(argv[i], size_t(eq - argv[i]))] = std::atof(eq + 1);
    }
    const int s = int(opt["scale"]);
    if (rate <= 0 || s < 1) return 2;

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 2;
    const xcb_query_extension_reply_t* dext = xcb_get_extension_data(c, &xcb_damage_id);
    const xcb_query_extension_reply_t* text = xcb_get_extension_data(c, &xcb_test_id);
    if (!dext || !dext->present || !text || !text->present) {
        std::fprintf(stderr, "latency_probe: the display lacks DAMAGE or XTEST\n");
        return 2;
    }
    std::free(xcb_damage_query_version_reply(
        c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_translate_coordinates_reply_t* tr =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, win, root, 0, 0), nullptr);
    if (!tr) {
        std::fprintf(stderr, "latency_probe: no window %s\n", argv[1]);
        return 2;
    }
    const int winX = tr->dst_x, winY = tr->dst_y;
    std::free(tr);

    // The probe's row in the window's screen pixels, and the span of the canvas along it.
    const int rowY = int(opt["origin_y"] + opt["row"]) * s;
    const int spanX = int(opt["origin_x"]) * s, spanW = 802 * s;
    // Ell's centre line at the row's pixel centre, in canvas pixels.
    const double yl = (rowY + 0.5) / s - opt["origin_y"];
    const double f = (yl - 125) / (350 - 125);
    auto expectAt = [&](double top) { return (top + (250 - top) * f + opt["origin_x"]) * s - spanX; };

    // The motions: a warm-up from the press to the sweep's start, then the passes to and fro.
    std::vector<Motion> motions;
    const double step = opt["step"];
    auto sweep = [&](double a, double b, int pass) {
        const double dir = b > a ? step : -step;
        for (double t = a + dir; dir > 0 ? t <= b + 1e-9 : t >= b - 1e-9; t += dir)
            motions.push_back({t, expectAt(t), 0, pass, false});
        motions.back().last = true;
    };
    sweep(opt["press_x"], opt["from"], 0);
    for (int p = 1; p <= int(opt["passes"]); ++p)
        sweep(p % 2 ? opt["from"] : opt["to"], p % 2 ? opt["to"] : opt["from"], p);
    const double stepPx = std::abs(expectAt(step) - expectAt(0));

    const int pressX = winX + int(opt["origin_x"] + opt["press_x"]) * s;
    const int pressY = winY + int(opt["origin_y"] + opt["press_y"]) * s;
    auto motionTo = [&](int x, int y) {
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, int16_t(x),
                            int16_t(y), 0);
    };
    auto sync = [&] { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); };

    // Reads the row: where the red coverage lies (its centroid), or NaN where there is none.
    std::vector<double> weight(size_t(spanW), 0.0);
    auto readRow = [&]() -> double {
        xcb_get_image_reply_t* img = xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, win, int16_t(spanX), int16_t(rowY),
                          uint16_t(spanW), 1, ~0u),
            nullptr);
        if (!img || xcb_get_image_data_length(img) != spanW * 4) {
            std::free(img);
            return NAN;
        }
        const auto* px = reinterpret_cast<const uint32_t*>(xcb_get_image_data(img));
        // Red over white keeps r and loses g and b alike; black or grey loses all three.
        double sw = 0, sx = 0;
        for (int i = 0; i < spanW; ++i) {
            const int r = int(px[i] >> 16 & 0xff), g = int(px[i] >> 8 & 0xff);
            const double w = r - g > 24 ? r - g : 0;
            sw += w;
            sx += w * (i + 0.5);
        }
        std::free(img);
        return sw >= 255 ? sx / sw : NAN;
    };

    const xcb_damage_damage_t damage = xcb_generate_id(c);
    xcb_damage_create(c, damage, win, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    motionTo(pressX, pressY);
    xcb_flush(c);
    sleepUntil(now() + 0.1);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
    sync();
    sleepUntil(now() + 0.3);
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) std::free(e);
    const double first = readRow();
    if (std::isnan(first) || std::abs(first - expectAt(opt["press_x"])) > stepPx / 2) {
        std::fprintf(stderr,
                     "latency_probe: ell is not red on the probe's row where it should be "
                     "(read %.2f, expected %.2f): nothing grabbed\n",
                     first, expectAt(opt["press_x"]));
        xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
        sync();
        return 3;
    }

    const uint8_t notify = dext->first_event + XCB_DAMAGE_NOTIFY;
    std::vector<Frame> frames;
    int shown = -1;  // the newest motion a frame showed
    int unmatched = 0;
    double maxErr = 0;
    size_t next = 0;
    const double period = 1 / rate;
    const double pause = opt["pause_ms"] / 1000;
    double due = now() + 0.05;
    double end = 0;
    pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
    for (;;) {
        const double t = now();
        if (next < motions.size() && t >= due) {
            Motion& m = motions[next];
            motionTo(pressX + int(std::lround((m.top - opt["press_x"]) * s)), pressY);
            xcb_flush(c);
            m.sent = now();
            due += period + (m.last ? pause : 0);
            if (++next == motions.size()) end = m.sent + pause;
            continue;
        }
        if (next == motions.size() && t >= end) break;
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const double at = now();
            if ((e->response_type & 0x7f) == notify) {
                const auto* d = reinterpret_cast<xcb_damage_notify_event_t*>(e);
                if (d->area.y <= rowY && rowY < d->area.y + d->area.height &&
                    d->area.x < spanX + spanW && spanX < d->area.x + d->area.width) {
                    const double x = readRow();
                    // The frame shows one of the motions sent since the last frame's.
                    int best = -1;
                    double err = 1e9;
                    for (int k = std::max(shown, 0); k < int(next); ++k) {
                        const double dk = std::abs(x - motions[size_t(k)].expect);
                        if (dk < err - 1e-9) {
                            err = dk;
                            best = k;
                        }
                    }
                    if (std::isnan(x) || best < 0 || err > stepPx / 2) {
                        ++unmatched;
                    } else {
                        maxErr = std::max(maxErr, err);
                        if (best > shown) {
                            frames.push_back({at, best});
                            shown = best;
                        }
                    }
                }
            }
            std::free(e);
        }
        const double wait = std::min(next < motions.size() ? due : end, now() + 0.05) - now();
        if (wait > 0) {
            const timespec ts{0, long(wait * 1e9)};
            ppoll(&pfd, 1, &ts, nullptr);
        }
    }
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_damage_destroy(c, damage);
    sync();

    std::vector<double> lat, last;
    int missing = 0, counted = 0, counted_frames = 0;
    size_t j = 0;
    for (size_t k = 0; k < motions.size(); ++k) {
        while (j < frames.size() && frames[j].shows < int(k)) ++j;
        if (motions[k].pass == 0) continue;
        ++counted;
        if (j == frames.size()) {
            ++missing;
            continue;
        }
        const double ms = (frames[j].at - motions[k].sent) * 1000;
        lat.push_back(ms);
        if (motions[k].last) last.push_back(ms);
    }
    for (const Frame& fr : frames)
        if (motions[size_t(fr.shows)].pass > 0) ++counted_frames;
    std::printf("moves=%d frames=%d fps=%.1f median_ms=%.2f p95_ms=%.2f max_ms=%.2f "
                "last_median_ms=%.2f last_max_ms=%.2f unmatched=%d missing=%d max_error_px=%.2f "
                "step_px=%.2f\n",
                counted, counted_frames, counted_frames * rate / counted, quantile(lat, 0.5),
                quantile(lat, 0.95), quantile(lat, 1.0), quantile(last, 0.5), quantile(last, 1.0),
                unmatched, missing, maxErr, stepPx);
    xcb_disconnect(c);
    return 0;
}
