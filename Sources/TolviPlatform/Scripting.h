#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tolvi {

struct ScriptResult {
    enum class Status { done, notPermitted, failed };

    Status status = Status::failed;
    std::vector<std::optional<std::string>> items; ///< The answer, a list of texts.
};

/// Asks other apps by AppleScript.
class Scripting {
public:
    virtual ~Scripting() = default;
    virtual ScriptResult run(const std::string& script) = 0;
};

} // namespace tolvi
