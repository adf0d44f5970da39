#pragma once

#include "Support/Desktop.h"
#include "TolviBase/Values/Geometry.h"

namespace tolvi::test {

/// A window of one toolkit's own line, text area and password field ("text", "area", "password") on a flat colour,
/// in front (ToolkitFields/fields.py); with `dialog` they lie in a dialog, titled "Fields <toolkit> prompt", over a
/// plain window. `options` are more of fields.py's.
class ToolkitFields {
public:
    ToolkitFields(Desktop& desktop, const std::string& toolkit, const std::string& colour = "#808080",
                  bool dialog = false, const Words& options = {});

    Program& program() { return program_; }
    void focus(std::string_view field);
    /// Once the desktop's events up to now have reached it.
    std::string content(std::string_view field);
    /// Where a field lies on the screen.
    Rect frameOf(std::string_view field);

private:
    Desktop& desktop_;
    Program program_;
};

} // namespace tolvi::test
