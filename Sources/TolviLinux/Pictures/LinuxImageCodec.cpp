#include "TolviLinux/Pictures/LinuxImageCodec.h"

#include "TolviBase/System/ScopeExit.h"
#include "TolviBase/Values/Numbers.h"

#include <algorithm>
#include <memory>

#include <libyuv/scale_argb.h>
#include <png.h>
#include <turbojpeg.h>
#include <zlib.h>

namespace tolvi {
namespace {

/// A file of a few bytes can claim any size.
constexpr std::uint64_t maxPixels = 1 << 27;

using JpegCoder = std::unique_ptr<void, decltype(&tjDestroy)>;

bool isEmpty(ImageView image) {
    return image.width <= 0 || image.height <= 0;
}

Image resampled(ImageView image, int width, int height) {
    Image result = Image::blank(width, height);
    libyuv::ARGBScale(image.pixels, image.stride, image.width, image.height, result.pixels.data(), result.stride(),
                      width, height, libyuv::kFilterBox);
    return result;
}

std::optional<Image> decodePng(ByteView file) {
    png_image header{.version = PNG_IMAGE_VERSION};
    const ScopeExit release([&] { png_image_free(&header); });
    if (!png_image_begin_read_from_memory(&header, file.data(), file.size())) return std::nullopt;
    if (std::uint64_t{header.width} * header.height > maxPixels) return std::nullopt;
    header.format = PNG_FORMAT_BGRA;
    Image image = Image::blank(static_cast<int>(header.width), static_cast<int>(header.height));
    if (!png_image_finish_read(&header, nullptr, image.pixels.data(), image.stride(), nullptr)) return std::nullopt;
    return image;
}

void appendPng(png_structp writer, png_bytep data, png_size_t size) {
    Bytes& file = *static_cast<Bytes*>(png_get_io_ptr(writer));
    file.insert(file.end(), data, data + size);
}

/// Pictures of the screen are large and flat: the cheapest filter and the fastest level of zlib take a fraction of the
/// default's time for a file a little larger. Nothing here may own memory, as an error jumps back out of libpng.
bool writePng(ImageView image, Bytes& file) {
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    if (!info || setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        return false;
    }
    png_set_write_fn(writer, &file, appendPng, nullptr);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(writer, 1);
    png_set_compression_strategy(writer, Z_RLE);
    png_write_info(writer, info);
    png_set_bgr(writer);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(writer, image.pixels + static_cast<std::ptrdiff_t>(y) * image.stride);
    }
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return true;
}

std::optional<Image> decodeJpeg(ByteView file) {
    const JpegCoder coder(tjInitDecompress(), tjDestroy);
    int width = 0;
    int height = 0;
    int sampling = 0;
    int colors = 0;
    if (!coder ||
        tjDecompressHeader3(coder.get(), file.data(), file.size(), &width, &height, &sampling, &colors) != 0 ||
        static_cast<std::uint64_t>(width) * height > maxPixels) {
        return std::nullopt;
    }
    Image image = Image::blank(width, height);
    if (tjDecompress2(coder.get(), file.data(), file.size(), image.pixels.data(), width, image.stride(), height,
                      TJPF_BGRA, TJFLAG_LIMITSCANS) != 0) {
        return std::nullopt;
    }
    return image;
}

} // namespace

Image LinuxImageCodec::scaled(ImageView image, int width, int height) {
    if (isEmpty(image) || width <= 0 || height <= 0) return Image::blank(std::max(width, 0), std::max(height, 0));
    // The library samples two pixels a side, so a larger step would skip some: halve until none is left.
    Image step;
    do {
        step = resampled(image, std::max(width, image.width / 2), std::max(height, image.height / 2));
        image = step.view();
    } while (step.width != width || step.height != height);
    return step;
}

std::optional<Bytes> LinuxImageCodec::jpeg(ImageView image, double quality) {
    const JpegCoder coder(tjInitCompress(), tjDestroy);
    if (!coder || isEmpty(image)) return std::nullopt;
    unsigned char* data = nullptr;
    unsigned long size = 0;
    const ScopeExit release([&] { tjFree(data); });
    if (tjCompress2(coder.get(), image.pixels, image.width, image.stride, image.height, TJPF_BGRX, &data, &size,
                    TJSAMP_420, std::clamp(roundedCast<int>(quality * 100), 1, 100), 0) != 0) {
        return std::nullopt;
    }
    return Bytes(data, data + size);
}

std::optional<Bytes> LinuxImageCodec::png(ImageView image) {
    if (isEmpty(image)) return std::nullopt;
    Bytes file;
    file.reserve(static_cast<std::size_t>(image.stride) * image.height / 4);
    return writePng(image, file) ? std::optional(std::move(file)) : std::nullopt;
}

std::optional<Image> LinuxImageCodec::decode(ByteView file) {
    return asText(file).starts_with("\x89PNG") ? decodePng(file) : decodeJpeg(file);
}

} // namespace tolvi
