#pragma once

#include "TolviBase/System/ChildProcess.h"
#include "TolviBase/Values/Json.h"

#include <ostream>

// How values read in a failed expectation.
namespace tolvi {

inline std::ostream& operator<<(std::ostream& out, const std::same_as<Json> auto& value) {
    return out << value.text(Json::Slashes::plain);
}

inline std::ostream& operator<<(std::ostream& out, const ChildProcess::Result& result) {
    return out << "status " << result.status << ", output " << Json(result.output) << ", errors "
               << Json(result.errors);
}

} // namespace tolvi
