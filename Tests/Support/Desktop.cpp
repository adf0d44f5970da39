#include "Support/Desktop.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"

#include <sstream>

#include <fmt/core.h>
#include <xcb/xcb.h>

namespace tolvi::test {

Desktop::Desktop(int width, int height) {
    const std::string screen = fmt::format("{}x{}x24", width, height);
    Program& server = serve({"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
    environment["DISPLAY"] = ":" + server.readLine();
    environment["QT_QPA_PLATFORM"] = "xcb";
    environment["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";

    startBus();
    serve({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"});
    const Path started = path() / "window-manager-started";
    windowManager_ = &serve({"openbox", "--sm-disable", "--startup", "touch " + started.string()});
    awaitBusName("org.a11y.Bus");
    if (!eventually([&] { return Files::exists(started); })) {
        throw std::runtime_error("the window manager did not start: " + windowManager_->errors());
    }
}

std::vector<int> Desktop::keysDown() const {
    return pressedOn("Virtual core XTEST keyboard");
}

std::vector<int> Desktop::buttonsDown() const {
    return pressedOn("Virtual core XTEST pointer");
}

std::vector<int> Desktop::pointerButtonsDown() const {
    xcb_connection_t* x = xcb_connect(environment.at("DISPLAY").c_str(), nullptr);
    if (xcb_connection_has_error(x)) {
        xcb_disconnect(x);
        throw std::runtime_error("cannot connect to the desktop");
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_query_pointer_reply_t* pointer = xcb_query_pointer_reply(x, xcb_query_pointer(x, root), nullptr);
    const std::uint16_t mask = pointer ? pointer->mask : 0;
    std::free(pointer);
    xcb_disconnect(x);
    std::vector<int> down;
    for (int button = 1; button <= 5; ++button) {
        if (mask & (XCB_BUTTON_MASK_1 << (button - 1))) down.push_back(button);
    }
    return down;
}

Json Desktop::outerFrame(const std::string& window) const {
    const std::string facts =
        output({"xwininfo", "-id", window}) + output({"xprop", "-id", window, "_NET_FRAME_EXTENTS"});
    const auto after = [&](const std::string& label) {
        return std::istringstream(Text::replaced(facts.substr(facts.find(label) + label.size()), ",", ""));
    };
    int x = 0, y = 0, width = 0, height = 0, left = 0, right = 0, top = 0, bottom = 0;
    after("Absolute upper-left X:") >> x;
    after("Absolute upper-left Y:") >> y;
    after("Width:") >> width;
    after("Height:") >> height;
    after("(CARDINAL) =") >> left >> right >> top >> bottom;
    return Json::object(
        {{"x", x - left}, {"y", y - top}, {"width", width + left + right}, {"height", height + top + bottom}});
}

void Desktop::screenshot(const Path& file) const {
    output(
        {"ffmpeg", "-y", "-f", "x11grab", "-draw_mouse", "0", "-i", environment.at("DISPLAY"), "-frames:v", "1", file});
}

std::vector<int> Desktop::pressedOn(const std::string& device) const {
    const std::string state = output({"xinput", "query-state", device});
    std::vector<int> pressed;
    // Lines such as "key[38]=down".
    for (const std::string_view line : Text::split(state, '\n')) {
        if (!line.ends_with("]=down")) continue;
        const std::size_t start = line.find('[') + 1;
        pressed.push_back(parseDigits<int>(line.substr(start, line.find(']') - start)).value());
    }
    return pressed;
}

} // namespace tolvi::test
