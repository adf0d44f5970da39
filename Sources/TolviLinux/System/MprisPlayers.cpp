#include "TolviLinux/System/MprisPlayers.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Arguments.h"
#include "TolviBase/Values/Text.h"
#include "TolviBase/Values/Url.h"
#include "TolviLinux/Services/DesktopServices.h"

namespace tolvi {
namespace {

constexpr Seconds playerTimeout = 500ms;

std::optional<Seconds> fromMicroseconds(const Json& value) {
    const auto microseconds = value.number();
    return microseconds ? std::optional(Seconds(*microseconds / 1e6)) : std::nullopt;
}

int rank(const Json& properties) {
    const Json& status = properties["PlaybackStatus"];
    return status == "Playing" ? 2 : status == "Paused" ? 1 : 0;
}

const char* methodFor(MediaPlayers::Key key) {
    switch (key) {
    case MediaPlayers::Key::playPause: return "PlayPause";
    case MediaPlayers::Key::next: return "Next";
    case MediaPlayers::Key::previous: return "Previous";
    case MediaPlayers::Key::stop: break;
    }
    return "Stop";
}

} // namespace

std::optional<Track> MprisPlayers::nowPlaying() {
    const auto player = current();
    if (!player || rank(player->properties) == 0) return std::nullopt;
    const Json& metadata = player->properties["Metadata"];
    const auto artists = metadata["xesam:artist"].strings();
    const BusObject app{player->object.service, player->object.path, "org.mpris.MediaPlayer2"};
    return Track{.isPlaying = player->properties["PlaybackStatus"] == "Playing",
                 .app = session_.property(app, "Identity", playerTimeout).string(),
                 .title = metadata["xesam:title"].string(),
                 .artist = artists ? Text::joined(*artists, ", ") : metadata["xesam:artist"].string(),
                 .album = metadata["xesam:album"].string(),
                 .duration = fromMicroseconds(metadata["mpris:length"]),
                 .position = fromMicroseconds(player->properties["Position"])};
}

std::optional<std::string> MprisPlayers::artwork() {
    constexpr std::string_view local = "file://";
    const auto player = current();
    const std::string url = player ? player->properties["Metadata"]["mpris:artUrl"].string().value_or("") : "";
    const auto path = url.starts_with(local) ? Url::percentDecoded(url.substr(local.size())) : std::nullopt;
    return path ? Files::read(*path) : std::nullopt;
}

void MprisPlayers::press(Key key) {
    if (const auto player = current()) session_.call(player->object, methodFor(key));
}

std::optional<MprisPlayers::Player> MprisPlayers::current() {
    std::optional<Player> best;
    for (const std::string& name :
         session_.call(DesktopServices::busDaemon(), "ListNames").value().strings().value_or(Words{})) {
        if (!name.starts_with("org.mpris.MediaPlayer2.")) continue;
        const BusObject object{name, "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Player"};
        Json properties = session_.properties(object, playerTimeout);
        if (properties.fields() && (!best || rank(properties) > rank(best->properties)))
            best = Player{object, std::move(properties)};
    }
    return best;
}

} // namespace tolvi
