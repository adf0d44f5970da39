#include "TolviLinux/X11/XProperty.h"

#include "TolviBase/Values/Bytes.h"
#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Text.h"

namespace tolvi {
namespace {

/// In units of four bytes.
constexpr std::uint32_t maxLength = 1 << 16;

} // namespace

XProperty::Request XProperty::request(XConnection& x, xcb_window_t window, xcb_atom_t name) {
    return xcb_get_property(x.get(), false, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, maxLength);
}

XProperty::XProperty(XConnection& x, Request request) : reply_(x.reply(xcb_get_property_reply, request)) {}

XProperty::XProperty(XConnection& x, xcb_window_t window, std::string_view name)
    : XProperty(x, request(x, window, x.atom(name))) {}

std::span<const std::uint32_t> XProperty::numbers() const {
    if (!reply_ || reply_->format != 32) return {};
    return {static_cast<const std::uint32_t*>(xcb_get_property_value(reply_.get())), reply_->value_len};
}

std::optional<std::uint32_t> XProperty::number() const {
    if (numbers().empty()) return std::nullopt;
    return numbers().front();
}

bool XProperty::has(std::uint32_t value) const {
    return contains(numbers(), value);
}

std::string_view XProperty::bytes() const {
    if (!reply_ || reply_->format != 8) return {};
    return {static_cast<const char*>(xcb_get_property_value(reply_.get())), reply_->value_len};
}

std::optional<std::string> XProperty::text(Encoding encoding) const {
    if (bytes().empty()) return std::nullopt;
    if (Text::isValid(bytes())) return std::string(bytes());
    if (encoding == Encoding::utf8) return Text::repaired(bytes());
    const ByteView latin1 = asBytes(bytes());
    return Text::fromScalars(std::u32string(latin1.begin(), latin1.end()));
}

} // namespace tolvi
