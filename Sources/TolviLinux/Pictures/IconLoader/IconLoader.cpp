#include "TolviLinux/Pictures/IconLoader/IconLoader.h"

#include <memory>

#include <gdk-pixbuf/gdk-pixbuf.h>

bool tolviLoadIcon(const char* file, int side, tolvi::Image& icon) {
    using Picture = std::unique_ptr<GdkPixbuf, decltype(&g_object_unref)>;
    const Picture loaded(gdk_pixbuf_new_from_file_at_size(file, side, side, nullptr), g_object_unref);
    const Picture rgba(loaded ? gdk_pixbuf_add_alpha(loaded.get(), false, 0, 0, 0) : nullptr, g_object_unref);
    if (!rgba) return false;
    const tolvi::ImageView source{gdk_pixbuf_read_pixels(rgba.get()), gdk_pixbuf_get_width(rgba.get()),
                                  gdk_pixbuf_get_height(rgba.get()), gdk_pixbuf_get_rowstride(rgba.get())};
    if (source.width > side || source.height > side) return false;

    icon = tolvi::Image::blank(side, side);
    for (int y = 0; y < source.height; ++y) {
        const std::uint8_t* from = source.row(y);
        std::uint8_t* to = icon.row(y + (side - source.height) / 2) + std::ptrdiff_t{4} * ((side - source.width) / 2);
        for (int x = 0; x < source.width; ++x, from += 4, to += 4) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
    return true;
}
