#pragma once

#include "TolviLinux/Services/Bus.h"
#include "TolviPlatform/MediaPlayers.h"

namespace tolvi {

class MprisPlayers final : public MediaPlayers {
public:
    std::optional<Track> nowPlaying() override;
    std::optional<std::string> artwork() override;
    void press(Key key) override;

private:
    struct Player {
        BusObject object;
        Json properties;
    };

    std::optional<Player> current();

    Bus session_{Bus::Kind::session};
};

} // namespace tolvi
