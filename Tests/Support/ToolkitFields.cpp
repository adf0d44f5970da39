#include "Support/ToolkitFields.h"

#include "Support/Paths.h"

namespace tolvi::test {

ToolkitFields::ToolkitFields(Desktop& desktop, const std::string& toolkit, const std::string& colour, bool dialog)
    : desktop_(desktop), program_(desktop.start([&] {
          Words command{"/usr/bin/python3", (Paths::sourceFolder() / "Tests/Support/ToolkitFields/fields.py").string(),
                        toolkit, "--color", colour};
          if (dialog) command.push_back("--dialog");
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

} // namespace tolvi::test
