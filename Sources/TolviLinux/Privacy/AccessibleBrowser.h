#pragma once

#include "TolviCore/Windows/BrowserFrames.h"
#include "TolviLinux/Privacy/AccessibleApps.h"
#include "TolviPlatform/Windows.h"

#include <span>

namespace tolvi {

/// What a browser of the Chromium family tells about its windows over the accessibility bus: each window is a frame
/// (see `BrowserFrames`), which holds the address entry and the page. The browser is on the bus only while the
/// desktop's accessibility is on. For one thread at a time.
class AccessibleBrowser {
public:
    using Frame = BrowserFrame;

    /// The frames of the app of that process, with their states. Nothing when it is not on the bus, or that cannot be
    /// told.
    std::optional<std::vector<Frame>> frames(Pid pid);
    /// Whether this client listens for windows becoming active, as the registry tells the apps: a browser of the
    /// Chromium family marks its active window's frame only while some client listens. Told again whenever the registry
    /// has been started anew. Listening has a cost beyond the browser: GTK 3 programs took typed keys late while it
    /// lasted (measured), so it lasts only while it is needed.
    void listen(bool isListening);
    /// The text of the frame's address entry, if it has one.
    std::optional<std::string> address(const Frame& frame);

    using Element = Accessibility::Element;

private:
    std::optional<std::string> pageAddress(const Frame& frame);
    /// Its descendants of that role, in tree order.
    std::vector<Element> withRole(const Frame& frame, int role);
    std::uint64_t statesOf(const Element& element);
    BusReply ask(const std::string& service, const std::string& path, const char* interface, const char* method,
                 std::string_view signature = "", const Json::Array& values = {});

    AccessibleApps apps_;
    Bus* bus_ = nullptr;                      ///< Of `apps_`, once connected.
    std::optional<std::string> toldRegistry_; ///< The registry's name on the bus when it was told that this listens.
};

} // namespace tolvi
