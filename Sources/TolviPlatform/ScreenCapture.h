#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviBase/Values/Image.h"
#include "TolviBase/Values/YuvImage.h"
#include "TolviPlatform/Windows.h"

#include <set>
#include <variant>

namespace tolvi {

/// A piece of the desktop, or one window with its frame, wherever it goes and whatever covers it.
using CaptureTarget = std::variant<Rect, WindowId>;

/// True for a window to leave out; what lies behind it shows. It is asked before a window first shows in a picture, and
/// again before any picture after its title or app has changed.
///
/// Whatever the filter says, windows of sharing state 0 are left out, and so are the menus and tooltips of an app while
/// one of its windows is.
using WindowFilter = std::function<bool(const WindowRow&)>;

struct CaptureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// A running capture, which takes a picture when asked. For one thread at a time.
class CaptureStream {
public:
    struct Settings {
        CaptureTarget target;
        int width = 0; ///< The target is stretched to this size.
        int height = 0;
        bool showsCursor = false;
    };

    struct Update {
        Seconds takenAt{};           ///< In uptime.
        std::vector<Rect> dirty;     ///< In the picture's pixels.
        std::set<WindowId> leftOut;  ///< Of the windows on screen.
        bool windowsChanged = false; ///< One has come, gone or been renamed since the last update.
    };

    virtual ~CaptureStream() = default;

    /// Takes a picture if anything has changed. The first call always does, and so does the first after `configure`
    /// or `refresh`. Throws `CaptureError` once the capture has stopped.
    virtual std::optional<Update> update() = 0;
    virtual void configure(const Settings& settings) = 0;
    virtual void refresh() = 0;

    // The picture of the last update.
    /// Video range, BT.601. Valid until the next call.
    virtual YuvView yuv() = 0;
    virtual Image image() = 0;
};

/// Any thread may call it.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    /// The Screen Recording permission.
    virtual bool isPermitted() = 0;
    /// Throws `CaptureError`.
    virtual std::unique_ptr<CaptureStream> open(const CaptureStream::Settings& settings, WindowFilter filter) = 0;
    /// One picture of a piece of the desktop, at its full size and without the pointer.
    virtual std::optional<Image> still(const Rect& area, WindowFilter filter) = 0;
};

} // namespace tolvi
