#include "TolviListen/Sound/ListenOptions.h"

#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"
#include "TolviCore/Options.h"

namespace tolvi {
namespace {

constexpr std::int64_t minBitrate = 32000;
constexpr std::int64_t maxBitrate = 2'000'000;
constexpr std::size_t maxBundleId = 155;
constexpr std::size_t maxDeviceCharacters = 256;

} // namespace

bool ListenStreamOptions::isBundleId(std::string_view text) {
    return !text.empty() && text.size() <= maxBundleId && Ascii::isAlphanumeric(text.front()) &&
           std::ranges::all_of(text, [](char c) { return Ascii::isAlphanumeric(c) || c == '.' || c == '-'; });
}

std::optional<ListenStreamOptions> ListenStreamOptions::parse(Arguments words) {
    const auto given = Options::parse(words, {"--source", "--app", "--codec", "--bitrate", "--frame-ms", "--mute"});
    if (!given) return std::nullopt;
    const auto allows = [&](std::string_view name, std::initializer_list<std::string_view> values) {
        const auto value = (*given)[name];
        return !value || isOneOf(*value, values);
    };
    if (!allows("--source", {"system", "synthetic"}) || !allows("--codec", {"pcm", "aac-eld"}) ||
        !allows("--frame-ms", {"10"}) || !allows("--mute", {"0", "1"})) {
        return std::nullopt;
    }

    ListenStreamOptions options{.app = (*given)["--app"], .mute = (*given)["--mute"] == "1"};
    if ((*given)["--source"] == "synthetic") options.source = Source::synthetic;
    if ((*given)["--codec"] == "aac-eld") options.codec = ListenCodec::aacEld;
    if (const auto bitrate = (*given)["--bitrate"]) options.bitrate = parseInteger<std::int64_t>(*bitrate).value_or(0);
    if (options.bitrate < minBitrate || options.bitrate > maxBitrate) return std::nullopt;
    if (options.app && (options.source == Source::synthetic || !isBundleId(*options.app))) return std::nullopt;
    return options;
}

std::optional<ListenMuteRestoreOptions> ListenMuteRestoreOptions::parse(Arguments words) {
    if (words.size() != 4 || words[0] != "--device" || words[2] != "--muted" || !isOneOf(words[3], {"0", "1"})) {
        return std::nullopt;
    }
    const std::string& device = words[1];
    if (device.empty() || Text::characterCount(device) > maxDeviceCharacters ||
        std::ranges::any_of(device, Ascii::isControl)) {
        return std::nullopt;
    }
    return ListenMuteRestoreOptions{device, words[3] == "1"};
}

std::optional<ListenReceiveOptions> ListenReceiveOptions::parse(Arguments words) {
    ListenReceiveOptions options;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--json") {
            options.json = true;
        } else if (words[i] == "--via" && i + 1 < words.size() && isOneOf(words[i + 1], {"usb", "wifi"})) {
            options.via = words[++i];
        } else {
            return std::nullopt;
        }
    }
    return options;
}

} // namespace tolvi
