#include "Support/ToolkitFields.h"

#include "Support/Paths.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"

namespace tolvi::test {

ToolkitFields::ToolkitFields(Desktop& desktop, const std::string& toolkit, const std::string& colour, bool dialog,
                             const Words& options)
    : desktop_(desktop), program_(desktop.start([&] {
          Words command{"/usr/bin/python3", (Paths::sourceFolder() / "Tests/Support/ToolkitFields/fields.py").string(),
                        toolkit, "--color", colour};
          if (dialog) command.push_back("--dialog");
          command.insert(command.end(), options.begin(), options.end());
          return command;
      }())) {
    if (program_.readLine() != "ready") throw std::runtime_error("the fields did not show: " + program_.errors());
}

void ToolkitFields::focus(std::string_view field) {
    program_.writeLine("focus " + std::string(field));
    if (program_.readLine() != "focused") throw std::runtime_error("no focus: " + program_.errors());
}

std::string ToolkitFields::content(std::string_view field) {
    // What X had sent before this comes first: a round trip through the server.
    desktop_.output({"xdotool", "getactivewindow"});
    program_.writeLine("state");
    return program_.readJson()[std::string(field)].string().value_or("");
}

Rect ToolkitFields::frameOf(std::string_view field) {
    program_.writeLine("frame " + std::string(field));
    const Json frame = program_.readJson();
    // The window's own corner on the screen, inside the window manager's frame.
    const std::string window = desktop_.output({"xdotool", "getactivewindow"});
    const std::string info = desktop_.output({"xwininfo", "-id", window});
    const auto corner = [&](std::string_view label) {
        const auto at = info.find(label);
        if (at == std::string::npos) throw std::runtime_error("no corner of the window");
        return static_cast<double>(
            parseInteger<int>(Text::trimmed(Text::split(info.substr(at + label.size()), '\n').front())).value());
    };
    return {corner("Absolute upper-left X:") + frame["x"].number().value(),
            corner("Absolute upper-left Y:") + frame["y"].number().value(), frame["width"].number().value(),
            frame["height"].number().value()};
}

} // namespace tolvi::test
