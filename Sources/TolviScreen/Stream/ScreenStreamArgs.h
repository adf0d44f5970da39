#pragma once

#include "TolviBase/Values/Arguments.h"
#include "TolviScreen/Stream/ScreenShape.h"
#include "TolviScreen/Video/EncoderSettings.h"

namespace tolvi {

/// A piece of a display, in ten-thousandths of its width and height from the top-left corner.
struct CropRect {
    static constexpr std::int64_t scale = 10000;
    static constexpr std::int64_t minSide = 100;

    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t w = scale;
    std::int64_t h = scale;

    /// "x,y,w,h". Nothing unless it lies within the display and no side is below `minSide`.
    static std::optional<CropRect> parse(std::string_view text);

    Rect rect(const Rect& bounds) const;
    /// Even, and at least 2.
    PixelSize pixels(PixelSize whole) const;

    bool operator==(const CropRect&) const = default;
};

/// The options of `screen-stream`.
struct ScreenStreamArgs {
    enum class Source { display, window, synthetic };
    enum class CodecChoice { automatic, h264, hevc };
    enum class Mode { mirror, extend };
    enum class InputMode { inject, log, none };

    /// The bounds of the phone's width and height, at the start and in "resize".
    static constexpr std::int64_t minClientSide = 64;
    static constexpr std::int64_t maxClientSide = 8192;

    Source source = Source::display;
    std::optional<std::uint32_t> display; ///< The main display, when absent.
    std::optional<std::uint32_t> window;
    CodecChoice codec = CodecChoice::automatic;
    std::int64_t width = 1920; ///< The phone's, in pixels.
    std::int64_t height = 1080;
    std::int64_t maxLongSide = StreamGeometry::defaultMaxLongSide;
    std::int64_t fps = 60;
    std::optional<std::int64_t> bitrate; ///< The carrier's, when absent.
    EncoderSettings::Carrier carrier = EncoderSettings::Carrier::usb;
    Mode mode = Mode::mirror;
    bool cursor = true;
    InputMode input = InputMode::inject;
    std::string serial;
    std::string name = "Tolvi";
    std::optional<CropRect> crop;
    bool agent = false;
    DisplaySize size = DisplaySize::standard;

    static std::optional<ScreenStreamArgs> parse(Arguments words);

    std::string_view sourceName() const;

    bool operator==(const ScreenStreamArgs&) const = default;
};

} // namespace tolvi
