#pragma once

#include "TolviPlatform/GlobalHotkeys.h"

namespace tolvi {

/// Passive key grabs on the root window. Command is Super here, so that it stays apart from Control.
class XGlobalHotkeys final : public GlobalHotkeys {
public:
    Registration listen(const std::vector<Chord>& chords, std::function<void(std::size_t)> report) override;
};

} // namespace tolvi
