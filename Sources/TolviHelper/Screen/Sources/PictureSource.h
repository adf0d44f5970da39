#pragma once

#include "TolviBase/Values/Image.h"
#include "TolviBase/Values/Json.h"
#include "TolviBase/Values/YuvImage.h"
#include "TolviScreen/Stream/StreamGeometry.h"

#include <functional>
#include <mutex>

namespace tolvi {

/// Where a stream's pictures come from. It hands on only pictures that the phone may see. All but `content` belongs to
/// the capture queue, and may throw `StreamFailure`.
class PictureSource {
public:
    struct Picture {
        std::uint64_t captureUs = 0;
        std::optional<double> changed; ///< The fraction of it, when that is known.
    };
    using Sink = std::function<void(const Picture&)>;

    virtual ~PictureSource() = default;

    /// Its own size when it was found, before fitting.
    virtual PixelSize pixels() const = 0;
    /// Gets ready to take pictures of that size, which may take a while. It hands on none yet.
    virtual void open(PixelSize size) = 0;
    /// After `open`: from now on it hands on pictures to the sink, at that rate.
    virtual void start(std::int64_t fps, Sink sink) = 0;
    virtual void setSize(PixelSize size) = 0;
    virtual void setRate(std::int64_t fps) = 0;
    /// Asks for a picture even though nothing has changed.
    virtual void refresh() = 0;
    /// Catches up with a display or window that has moved, as it does by itself from time to time.
    virtual void track() = 0;

    /// Whether the last picture is still there, and may be sent once more.
    virtual bool mayRepeat(std::uint64_t nowUs) = 0;
    /// The last picture: inside the sink, or after `mayRepeat`.
    virtual YuvView yuv() = 0;
    /// The same, in RGBA.
    virtual Image image() = 0;

    /// The piece of the desktop that the stream shows, which input is mapped onto. Any thread may ask.
    Rect content() const {
        const std::scoped_lock lock(contentMutex_);
        return content_;
    }

    Json contentJson() const {
        const Rect rect = content();
        return Json::object({{"x", rect.x}, {"y", rect.y}, {"w", rect.width}, {"h", rect.height}});
    }

protected:
    void setContent(const Rect& rect) {
        const std::scoped_lock lock(contentMutex_);
        content_ = rect;
    }

private:
    mutable std::mutex contentMutex_;
    Rect content_;
};

} // namespace tolvi
