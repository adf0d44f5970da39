#pragma once

#include "TolviPlatform/Scripting.h"

namespace tolvi {

/// Linux apps take no scripts.
class NoScripting final : public Scripting {
public:
    ScriptResult run(const std::string&) override { return {ScriptResult::Status::failed}; }
};

} // namespace tolvi
