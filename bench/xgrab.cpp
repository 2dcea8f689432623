// SPDX-License-Identifier: GPL-3.0-or-later
// xgrab X Y W H [OUT.ppm]
//
// Reads a rectangle of the screen of $DISPLAY: prints one "r g b" line per pixel, row by row,
// or writes the rectangle as a PPM picture to OUT.ppm.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: xgrab X Y W H [OUT.ppm]\n");
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    const int w = std::atoi(argv[3]), h = std::atoi(argv[4]);
    int screenNo = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNo);
    if (xcb_connection_has_error(c) || w <= 0 || h <= 0) return 2;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int s = 0; s < screenNo; ++s) xcb_screen_next(&it);
    xcb_get_image_reply_t* img =
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, it.data->root, int16_t(x),
                                          int16_t(y), uint16_t(w), uint16_t(h), ~0u),
                            nullptr);
    if (!img || xcb_get_image_data_length(img) != w * h * 4) {
        std::fprintf(stderr, "xgrab: cannot read the screen there (24-bit screens only)\n");
        return 2;
    }
    const auto* px = reinterpret_cast<const uint32_t*>(xcb_get_image_data(img));
    FILE* out = argc == 6 ? std::fopen(argv[5], "wb") : stdout;
    if (!out) return 2;
    if (argc == 6) std::fprintf(out, "P6\n%d %d\n255\n", w, h);
    for (long k = 0; k < long(w) * h; ++k) {
        const unsigned char rgb[3] = {uint8_t(px[k] >> 16), uint8_t(px[k] >> 8), uint8_t(px[k])};
        if (argc == 6)
            std::fwrite(rgb, 1, 3, out);
        else
            std::fprintf(out, "%d %d %d\n", rgb[0], rgb[1], rgb[2]);
    }
    if (argc == 6) std::fclose(out);
    std::free(img);
    xcb_disconnect(c);
    return 0;
}
