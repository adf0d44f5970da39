#include "TolviLinux/Pictures/IconLoader/IconLoader.h"

#include <memory>
#include <string_view>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>

namespace {

// No icon comes near these. gdk-pixbuf reads a file by what it holds, whatever its name, with a loader for each of
// many formats, so a file from outside is looked at before any loader decodes it.
constexpr off_t maxFileBytes = off_t{4} << 20;
constexpr gint maxSide = 4096;

bool isIconFile(const char* file) {
    struct stat facts {};
    if (stat(file, &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_size > maxFileBytes) return false;
    gint width = 0;
    gint height = 0;
    GdkPixbufFormat* format = gdk_pixbuf_get_file_info(file, &width, &height);
    if (!format || width > maxSide || height > maxSide) return false;
    const std::unique_ptr<gchar, decltype(&g_free)> name(gdk_pixbuf_format_get_name(format), g_free);
    const std::string_view kind = name ? name.get() : "";
    // The formats of icon themes.
    return kind == "png" || kind == "svg" || kind == "xpm";
}

} // namespace

bool tolviLoadIcon(const char* file, int side, tolvi::Image& icon) {
    using Picture = std::unique_ptr<GdkPixbuf, decltype(&g_object_unref)>;
    if (!isIconFile(file)) return false;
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
