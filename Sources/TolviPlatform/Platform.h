#pragma once

namespace tolvi {

class Keyboard;

/// Every port of the helper. Asking for one costs nothing: it connects to the desktop when it is first used, and
/// answers "not available" in its own terms when there is none.
class Platform {
public:
    virtual ~Platform() = default;

    // Input
    virtual Keyboard& keyboard() = 0;
};

} // namespace tolvi
