// TolviIconDecoder <file> <side>: writes the icon in the file, fitted to a square of `side` pixels, on standard output,
// as side × side pixels of blue, green, red and alpha, and ends with 0; with 1, and nothing written, when it cannot.
//
// Icons come from anyone who can install an app, and an SVG decoder can end its process: librsvg aborts on some
// filters. So the helper decodes each icon in this process of its own, with limits, and takes a failure as no icon.

#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/Values/Image.h"
#include "TolviBase/Values/Numbers.h"

#include <memory>
#include <string_view>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// No icon comes near these. gdk-pixbuf reads a file by what it holds, whatever its name, with a loader for each of
// many formats, so a file from outside is looked at before any loader decodes it.
constexpr off_t maxFileBytes = off_t{4} << 20;
constexpr gint maxSide = 4096;
constexpr int maxOutputSide = 1024;

// An icon of 4096 pixels a side takes 64 MiB to decode; a decoder that needs more, or long, is taken as failing.
constexpr rlim_t memoryLimit = rlim_t{512} << 20;
constexpr rlim_t cpuSeconds = 5;

/// Standard output may be a file: it is the only one written, with `outputBytes`.
void limitThisProcess(rlim_t outputBytes) {
    const auto limit = [](int resource, rlim_t value) {
        const rlimit bound{value, value};
        setrlimit(resource, &bound);
    };
    limit(RLIMIT_CORE, 0);
    limit(RLIMIT_FSIZE, outputBytes);
    limit(RLIMIT_NOFILE, 64);
    limit(RLIMIT_CPU, cpuSeconds);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The sanitizers reserve far more address space than they use.
    limit(RLIMIT_AS, memoryLimit);
#endif
}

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

std::optional<tolvi::Image> decode(const char* file, int side) {
    using Picture = std::unique_ptr<GdkPixbuf, decltype(&g_object_unref)>;
    if (!isIconFile(file)) return std::nullopt;
    const Picture loaded(gdk_pixbuf_new_from_file_at_size(file, side, side, nullptr), g_object_unref);
    const Picture rgba(loaded ? gdk_pixbuf_add_alpha(loaded.get(), false, 0, 0, 0) : nullptr, g_object_unref);
    if (!rgba) return std::nullopt;
    const tolvi::ImageView source{gdk_pixbuf_read_pixels(rgba.get()), gdk_pixbuf_get_width(rgba.get()),
                                  gdk_pixbuf_get_height(rgba.get()), gdk_pixbuf_get_rowstride(rgba.get())};
    if (source.width > side || source.height > side) return std::nullopt;

    tolvi::Image icon = tolvi::Image::blank(side, side);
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
    return icon;
}

} // namespace

int main(int argc, char** argv) {
    const auto side = argc == 3 ? tolvi::parseDigits<int>(argv[2]) : std::nullopt;
    if (!side || *side < 1 || *side > maxOutputSide) {
        tolvi::logLine("usage: TolviIconDecoder <file> <side>");
        return 2;
    }
    limitThisProcess(rlim_t{4} * static_cast<rlim_t>(*side) * static_cast<rlim_t>(*side));
    const auto icon = decode(argv[1], *side);
    return icon && tolvi::writeAll(tolvi::standardOutput, icon->pixels) ? 0 : 1;
}
