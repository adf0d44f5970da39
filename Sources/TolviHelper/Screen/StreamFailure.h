#pragma once

#include "TolviBase/Values/Json.h"
#include "TolviCore/Status.h"

namespace tolvi {

/// Ends a screen stream with "helper.error". The start sequence and every task of the capture queue may throw it.
struct StreamFailure {
    std::string code;
    std::string message;
    int status = Status::usage;

    Json toJson() const { return Json::object({{"t", "helper.error"}, {"code", code}, {"message", message}}); }
};

} // namespace tolvi
