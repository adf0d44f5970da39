#pragma once

#include "TolviBase/Values/Arguments.h"
#include "TolviListen/Protocol/ListenConfig.h"

namespace tolvi {

struct ListenStreamOptions {
    enum class Source { system, synthetic };

    Source source = Source::system;
    std::optional<std::string> app; ///< The bundle id of the one app to hear.
    ListenCodec codec = ListenCodec::pcm;
    std::int64_t bitrate = ListenConfig::defaultAacBitrate;
    bool mute = false;

    static std::optional<ListenStreamOptions> parse(Arguments words);
    static bool isBundleId(std::string_view text);

    bool operator==(const ListenStreamOptions&) const = default;
};

struct ListenMuteRestoreOptions {
    std::string device;
    bool muted = false;

    static std::optional<ListenMuteRestoreOptions> parse(Arguments words);
};

struct ListenReceiveOptions {
    bool json = false;
    std::string via = "usb";

    static std::optional<ListenReceiveOptions> parse(Arguments words);
};

} // namespace tolvi
