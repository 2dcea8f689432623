// SPDX-License-Identifier: GPL-3.0-or-later
// first_paint [--settle MS] [--timeout MS] [--verify PPM] PROGRAM [ARGS...]
//
// Starts PROGRAM on $DISPLAY and prints, in one line, the time from the start to the moment its
// first pixels reach the screen, and its resident memory after a short settling time; then it
// ends the program. The moment is taken from the X server's damage reports on the root window,
// so the program under test carries no hook of its own and every program is measured the same
// way. With no window manager and no compositor on the display, nothing else draws there.
// Qt windows have no background of their own, so mapping one paints nothing: the first damage
// is the program's first flush of its painted window. --verify prints how much of the damaged
// area differs from the screen before the start and writes the screen as it was at that
// moment to a PPM file, to show that the pixels are the painted window's.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

namespace {

double nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

long statusKb(pid_t pid, const char* key)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':')
            return std::strtol(line.c_str() + n + 1, nullptr, 10);
    return -1;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "first_paint: %s\n", what);
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv)
{
    int settleMs = 500, timeoutMs = 20000;
    const char* verify = nullptr;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        if (!std::strcmp(argv[i], "--settle") && i + 1 < argc)
            settleMs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--timeout") && i + 1 < argc)
            timeoutMs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--verify") && i + 1 < argc)
            verify = argv[++i];
        else if (!std::strcmp(argv[i], "--")) {
            ++i;
            break;
        } else
            fail(
                "usage: first_paint [--settle MS] [--timeout MS] [--verify PPM] PROGRAM [ARGS...]");
    }
    if (i >= argc) fail("no program given");

    int screenNo = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNo);
    if (xcb_connection_has_error(c)) fail("cannot connect to the display");
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
    if (!ext || !ext->present) fail("the display has no DAMAGE extension");
    xcb_damage_query_version_reply_t* ver = xcb_damage_query_version_reply(
        c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr);
    if (!ver) fail("DAMAGE version query failed");
    std::free(ver);

    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int s = 0; s < screenNo; ++s) xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    const xcb_damage_damage_t damage = xcb_generate_id(c);
    xcb_damage_create(c, damage, root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
    // A round trip, so that the damage object exists and is empty before the program starts.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) std::free(e);
    xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) std::free(e);

    const uint16_t screenW = it.data->width_in_pixels, screenH = it.data->height_in_pixels;
    auto grab = [&](int16_t x, int16_t y, uint16_t w, uint16_t h) {
        return xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, x, y, w, h, ~0u), nullptr);
    };
    xcb_get_image_reply_t* before = verify ? grab(0, 0, screenW, screenH) : nullptr;

    const double t0 = nowMs();
    const pid_t pid = fork();
    if (pid < 0) fail("fork failed");
    if (pid == 0) {
        execvp(argv[i], argv + i);
        std::fprintf(stderr, "first_paint: cannot start %s: %s\n", argv[i], std::strerror(errno));
        _exit(127);
    }

    const uint8_t damageNotify = ext->first_event + XCB_DAMAGE_NOTIFY;
    double t1 = -1;
    xcb_rectangle_t area{0, 0, 0, 0};
    pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (t1 < 0) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == damageNotify && t1 < 0) {
                t1 = nowMs();
                area = reinterpret_cast<xcb_damage_notify_event_t*>(e)->area;
            }
            std::free(e);
        }
        if (t1 >= 0) break;
        if (xcb_connection_has_error(c)) fail("lost the display");
        const int left = int(t0 + timeoutMs - nowMs());
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) fail("the program ended before it painted");
        if (left <= 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            fail("no paint before the timeout");
        }
        poll(&pfd, 1, left < 50 ? left : 50);
    }

    double changed = -1;
    if (before && area.width && area.height) {
        xcb_get_image_reply_t* after = grab(area.x, area.y, area.width, area.height);
        if (after && xcb_get_image_data_length(before) == int(screenW) * screenH * 4 &&
            xcb_get_image_data_length(after) == int(area.width) * area.height * 4) {
            const auto* b = reinterpret_cast<const uint32_t*>(xcb_get_image_data(before));
            const auto* a = reinterpret_cast<const uint32_t*>(xcb_get_image_data(after));
            long n = 0;
            for (int y = 0; y < area.height; ++y)
                for (int x = 0; x < area.width; ++x)
                    n += (a[y * area.width + x] & 0xffffff) !=
                         (b[(area.y + y) * screenW + area.x + x] & 0xffffff);
            changed = double(n) / (double(area.width) * area.height);
            if (FILE* out = std::fopen(verify, "wb")) {
                std::fprintf(out, "P6\n%d %d\n255\n", area.width, area.height);
                for (long k = 0; k < long(area.width) * area.height; ++k) {
                    const unsigned char rgb[3] = {uint8_t(a[k] >> 16), uint8_t(a[k] >> 8),
                                                  uint8_t(a[k])};
                    std::fwrite(rgb, 1, 3, out);
                }
                std::fclose(out);
            }
        }
        std::free(after);
    }
    std::free(before);

    if (settleMs > 0) usleep(useconds_t(settleMs) * 1000);
    const long rss = statusKb(pid, "VmRSS");
    const long anon = statusKb(pid, "RssAnon");
    const long file = statusKb(pid, "RssFile");
    const long shmem = statusKb(pid, "RssShmem");
    kill(pid, SIGTERM);
    int status;
    waitpid(pid, &status, 0);
    std::printf(
        "first_paint_ms=%.2f rss_kb=%ld rss_anon_kb=%ld rss_file_kb=%ld rss_shmem_kb=%ld "
        "area=%dx%d+%d+%d",
        t1 - t0, rss, anon, file, shmem, area.width, area.height, area.x, area.y);
    if (changed >= 0) std::printf(" changed=%.3f", changed);
    std::printf("\n");
    xcb_disconnect(c);
    return 0;
}
