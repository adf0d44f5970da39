#pragma once

#include "TolviBase/System/Environment.h"

namespace tolvi {

/// The bundle that this program runs from.
struct AppBundle {
    static constexpr std::string_view usualIdentifier = "io.tolvi.host";

    Path path; ///< The program's own folder, when it lies in no bundle.
    std::optional<std::string> identifier;
    std::optional<std::string> version;

    static AppBundle main();
    Path resources() const { return path / "Contents/Resources"; }
};

} // namespace tolvi
