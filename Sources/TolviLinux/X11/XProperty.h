#pragma once

#include "TolviLinux/X11/XConnection.h"

#include <optional>
#include <span>

namespace tolvi {

/// The value of a window's property. Any client can write any bytes there, so a value of the wrong format reads as
/// empty, like one that is absent.
class XProperty {
public:
    using Request = xcb_get_property_cookie_t;

    /// Asks without waiting. Every request must go to the constructor, or its reply is never freed.
    static Request request(XConnection& x, xcb_window_t window, xcb_atom_t name);
    /// One that is absent.
    XProperty() = default;
    XProperty(XConnection& x, Request request);
    /// Asks and waits.
    XProperty(XConnection& x, xcb_window_t window, std::string_view name);

    bool exists() const { return reply_ && reply_->type != XCB_ATOM_NONE; }
    /// Cardinals, atoms or windows.
    std::span<const std::uint32_t> numbers() const;
    std::optional<std::uint32_t> number() const;
    bool has(std::uint32_t value) const;
    std::string_view bytes() const;
    /// The older properties are meant to be Latin-1, but many clients put UTF-8 there.
    enum class Encoding { utf8, utf8OrLatin1 };
    /// Valid UTF-8; nothing when empty.
    std::optional<std::string> text(Encoding encoding) const;

private:
    XOwned<xcb_get_property_reply_t> reply_;
};

} // namespace tolvi
