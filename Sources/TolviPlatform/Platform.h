#pragma once

namespace tolvi {

class Keyboard;
class Pointer;
class UserSession;

/// Every port of the helper. Asking for one costs nothing: it connects to the desktop when it is first used, and
/// answers "not available" in its own terms when there is none.
class Platform {
public:
    virtual ~Platform() = default;

    // Input
    virtual Keyboard& keyboard() = 0;
    virtual Pointer& pointer() = 0;
    virtual UserSession& userSession() = 0;
};

} // namespace tolvi
