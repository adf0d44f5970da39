#include "TolviHostKit/Notices/HUDFormatter.h"

#include "TolviBase/Values/Text.h"

namespace tolvi::HUDFormatter {
namespace {

using Via = HostEvent::Via;

constexpr std::string_view placeholder = "%@";

/// The value that a "%N$@" at the start of `text` names, counted from 0.
std::optional<std::size_t> position(std::string_view text, std::size_t valueCount) {
    if (text.size() < 4 || text[0] != '%' || text[1] < '1' || text[1] > '9' || text.substr(2, 2) != "$@")
        return std::nullopt;
    const std::size_t index = text[1] - '1';
    return index < valueCount ? std::optional(index) : std::nullopt;
}

std::string followed(std::string text, std::string_view piece) {
    return text.append(separator).append(piece);
}

std::string captureLinkName(Via via, const Translator& t) {
    return via == Via::remote ? t("hud.mic.viaRemote", "via Tolvi Remote") : linkName(via, t);
}

} // namespace

std::string fill(std::string_view pattern, std::string_view value) {
    if (Text::includes(pattern, placeholder)) return Text::replaced(pattern, placeholder, value);
    return std::string(pattern).append(" ").append(value);
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string result;
    std::vector<bool> isUsed(values.size());
    const auto put = [&](std::size_t index, std::size_t placeholderSize) {
        result += std::data(values)[index];
        isUsed[index] = true;
        pattern.remove_prefix(placeholderSize);
    };
    for (std::size_t next = 0; !pattern.empty();) {
        if (pattern.starts_with(placeholder) && next < values.size()) {
            put(next++, placeholder.size());
        } else if (const auto index = position(pattern, values.size())) {
            put(*index, std::string_view("%1$@").size());
        } else {
            result += pattern.front();
            pattern.remove_prefix(1);
        }
    }
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (!isUsed[index]) result.append(" ").append(std::data(values)[index]);
    }
    return result;
}

std::string deviceName(std::string_view kind, const Translator& t) {
    if (kind == "iphone") return t("hud.device.iphone", "iPhone");
    if (kind == "ipad") return t("hud.device.ipad", "iPad");
    if (kind == "android") return t("hud.device.android", "Android phone");
    if (kind == "tablet") return t("hud.device.tablet", "Tablet");
    if (kind == "computer") return t("hud.device.computer", "Computer");
    return t("hud.device.phone", "Phone");
}

std::string chosenName(std::string_view kind, const Name& name, const Translator& t) {
    return name ? *name : deviceName(kind, t);
}

std::string linkName(Via via, const Translator& t) {
    if (via == Via::usb) return t("hud.viaCable", "by cable");
    if (via == Via::remote) return t("hud.viaRemote", "remotely");
    return t("hud.viaWifi", "over Wi-Fi");
}

std::string dropSymbol(std::string_view kind) {
    if (kind == "image") return "photo";
    if (kind == "video") return "film";
    if (kind == "audio") return "waveform";
    return kind == "pdf" ? "doc.richtext" : "doc";
}

HUDMessage sharing(std::string_view kind, const Name& name, Via via, const Translator& t) {
    const std::string text = fill(t("hud.screen.sharing", "Screen shared with %@"), chosenName(kind, name, t));
    return {"rectangle.on.rectangle", followed(text, linkName(via, t))};
}

HUDMessage listening(std::string_view kind, Via via, const Translator& t) {
    return {"headphones", followed(fill(t("hud.listen.on", "Audio on the %@"), deviceName(kind, t)), linkName(via, t))};
}

HUDMessage microphone(std::string_view kind, const Name& name, Via via, bool muted, const Translator& t) {
    const std::string text =
        followed(fill(t("hud.mic.on", "Microphone: %@"), chosenName(kind, name, t)), captureLinkName(via, t));
    if (muted) return {"mic.slash.fill", followed(text, t("hud.mic.muted", "muted"))};
    return {"mic.fill", text};
}

HUDMessage camera(std::string_view kind, const Name& name, Via via, const Translator& t) {
    const std::string text = fill(t("hud.camera.on", "Camera: %@"), chosenName(kind, name, t));
    return {"video.fill", followed(text, captureLinkName(via, t))};
}

HUDMessage agentScreen(HostEvent::AgentState state, const Name& client, const Translator& t) {
    const auto named = [&](const std::string& text) {
        return client && !client->empty() ? followed(text, *client) : text;
    };
    using enum HostEvent::AgentState;
    switch (state) {
    case working: return {"cursorarrow.motionlines", named(t("agent.screen.working", "An agent is using this Mac"))};
    case paused: return {"pause.circle", named(t("agent.screen.paused", "Agent paused"))};
    case waiting:
        return {"iphone", named(t("agent.screen.waiting", "The agent is asking for permission on your phone"))};
    case off: break;
    }
    return {"cursorarrow", t("agent.screen.off", "The agent no longer uses this Mac")};
}

std::string screenAsks(std::string_view name, const Translator& t) {
    return fill(t("screen.consent.title", "%@ wants to show this Mac's screen"), name);
}

std::string remotePairAsk(std::string_view name, std::string_view sas, const Translator& t) {
    return fill(t("remote.pairAsk", "“%@” wants to pair remotely · %@"), {name, sas});
}

std::string termOpen(std::string_view name, const Translator& t) {
    return fill(t("hud.term.started", "Terminal open from %@"), name);
}

std::string termAsks(std::string_view name, const Translator& t) {
    return fill(t("hud.term.asks", "%@ wants to open terminals"), name);
}

std::string permissionAsks(std::string_view name, const Translator& t) {
    return fill(t("hud.permission.screen", "%@ can't show your windows: allow Screen Recording for Tolvi"), name);
}

} // namespace tolvi::HUDFormatter
