#include "TolviLinux/Pictures/LinuxImageCodec.h"

#include "TolviBase/System/ScopeExit.h"
#include "TolviBase/Values/Numbers.h"

#include <algorithm>
#include <memory>
#include <thread>

#include <libyuv/convert_from_argb.h>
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

void appendBigEndian(Bytes& file, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<std::uint8_t>(value >> shift));
}

void appendChunk(Bytes& file, std::string_view type, ByteView data) {
    appendBigEndian(file, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = file.size();
    file.insert(file.end(), type.begin(), type.end());
    file.insert(file.end(), data.begin(), data.end());
    appendBigEndian(file,
                    static_cast<std::uint32_t>(crc32(0, file.data() + start, static_cast<uInt>(file.size() - start))));
}

bool isOpaque(ImageView image) {
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.pixels + static_cast<std::ptrdiff_t>(y) * image.stride;
        for (int x = 0; x < image.width; ++x) {
            if (row[4 * x + 3] != 0xFF) return false;
        }
    }
    return true;
}

/// The image's rows as a PNG stores them, each filtered against the one above.
class PngRows {
public:
    PngRows(ImageView image, bool opaque)
        : image_(image), opaque_(opaque), width_(static_cast<std::size_t>(image.width) * (opaque ? 3 : 4)),
          bytes_((width_ + 1) * static_cast<std::size_t>(image.height)) {}

    std::size_t line() const { return width_ + 1; }
    ByteView all() const { return bytes_; }

    /// Any thread may fill its own rows.
    void fill(int first, int end) {
        std::vector<std::uint8_t> above(width_);
        std::vector<std::uint8_t> current(width_);
        if (first > 0) convert(first - 1, above.data());
        for (int y = first; y < end; ++y) {
            convert(y, current.data());
            std::uint8_t* filtered = bytes_.data() + line() * static_cast<std::size_t>(y);
            filtered[0] = 2; // Up: each byte less the one above it, which is 0 above the first row.
            for (std::size_t i = 0; i < width_; ++i) filtered[1 + i] = static_cast<std::uint8_t>(current[i] - above[i]);
            std::swap(above, current);
        }
    }

private:
    // In memory, libyuv's "ARGB" is blue first, its "RAW" and "ABGR" red first.
    void convert(int y, std::uint8_t* row) const {
        const std::uint8_t* source = image_.pixels + static_cast<std::ptrdiff_t>(y) * image_.stride;
        const int width = static_cast<int>(width_);
        if (opaque_) {
            libyuv::ARGBToRAW(source, image_.stride, row, width, image_.width, 1);
        } else {
            libyuv::ARGBToABGR(source, image_.stride, row, width, image_.width, 1);
        }
    }

    ImageView image_;
    bool opaque_;
    std::size_t width_;
    Bytes bytes_;
};

/// One band of the rows, deflated on its own and ending on a byte, so that the bands follow each other in one stream.
struct Band {
    int first = 0;
    int end = 0;
    Bytes packed;
    uLong adler = adler32(0, nullptr, 0);
};

void deflateBand(PngRows& rows, Band& band, bool isLast) {
    rows.fill(band.first, band.end);
    const ByteView input = rows.all().subspan(rows.line() * static_cast<std::size_t>(band.first),
                                              rows.line() * static_cast<std::size_t>(band.end - band.first));
    band.adler = adler32(band.adler, input.data(), static_cast<uInt>(input.size()));
    z_stream stream{};
    constexpr int rawDeflate = -15;
    constexpr int memoryLevel = 8;
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, rawDeflate, memoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
        return;
    }
    band.packed.resize(deflateBound(&stream, input.size()) + 16);
    stream.next_in = const_cast<std::uint8_t*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = band.packed.data();
    stream.avail_out = static_cast<uInt>(band.packed.size());
    const int ending = deflate(&stream, isLast ? Z_FINISH : Z_SYNC_FLUSH);
    band.packed.resize((ending == Z_STREAM_END || (!isLast && ending == Z_OK)) ? stream.total_out : 0);
    deflateEnd(&stream);
}

/// Pictures of the screen are large and mostly flat. Rows filtered against the row above and deflated at zlib's
/// default level give a file near the smallest that zlib makes; bands of rows deflated side by side, as one stream,
/// make that as quick as its fastest level on one thread. A picture that hides nothing behind transparency is stored
/// without alpha.
std::optional<Bytes> writePng(ImageView image) {
    const bool opaque = isOpaque(image);
    PngRows rows(image, opaque);
    // A band smaller than this costs more to start than it saves.
    constexpr std::size_t bandBytes = 512 * 1024;
    constexpr unsigned maxBands = 8;
    const std::size_t wanted = std::clamp<std::size_t>(rows.all().size() / bandBytes, 1,
                                                       std::clamp(std::thread::hardware_concurrency(), 1U, maxBands));
    std::vector<Band> bands(std::min<std::size_t>(wanted, static_cast<std::size_t>(image.height)));
    for (std::size_t i = 0; i < bands.size(); ++i) {
        bands[i].first = static_cast<int>(static_cast<std::size_t>(image.height) * i / bands.size());
        bands[i].end = static_cast<int>(static_cast<std::size_t>(image.height) * (i + 1) / bands.size());
    }
    {
        std::vector<std::jthread> helpers;
        for (std::size_t i = 1; i < bands.size(); ++i) {
            helpers.emplace_back([&, i] { deflateBand(rows, bands[i], i + 1 == bands.size()); });
        }
        deflateBand(rows, bands[0], bands.size() == 1);
    }

    // A zlib stream: deflate with a 32 KiB window at the default level, then the Adler-32 of all the rows.
    Bytes packed{0x78, 0x9C};
    uLong adler = adler32(0, nullptr, 0);
    for (const Band& band : bands) {
        if (band.packed.empty()) return std::nullopt;
        packed.insert(packed.end(), band.packed.begin(), band.packed.end());
        adler = adler32_combine(adler, band.adler,
                                static_cast<z_off_t>(rows.line() * static_cast<std::size_t>(band.end - band.first)));
    }
    appendBigEndian(packed, static_cast<std::uint32_t>(adler));

    constexpr std::uint8_t colourWithAlpha = 6;
    constexpr std::uint8_t colour = 2;
    Bytes header;
    appendBigEndian(header, static_cast<std::uint32_t>(image.width));
    appendBigEndian(header, static_cast<std::uint32_t>(image.height));
    // Eight bits a sample; deflate, adaptive filters and no interlace, the only methods there are.
    header.insert(header.end(), {8, opaque ? colour : colourWithAlpha, 0, 0, 0});
    Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    file.reserve(packed.size() + 64);
    appendChunk(file, "IHDR", header);
    appendChunk(file, "IDAT", packed);
    appendChunk(file, "IEND", {});
    return file;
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
    return writePng(image);
}

std::optional<Image> LinuxImageCodec::decode(ByteView file) {
    return asText(file).starts_with("\x89PNG") ? decodePng(file) : decodeJpeg(file);
}

} // namespace tolvi
