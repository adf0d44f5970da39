#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviBase/Values/Arguments.h"

namespace tolvi {

/// One group of a file in the desktop entry format. What is absent reads as empty.
class KeyFile {
public:
    KeyFile(const Path& file, std::string_view group);

    std::string text(std::string_view key) const;
    /// In the user's language, where the file has it.
    std::string localized(std::string_view key) const;
    Words list(std::string_view key) const;
    bool flag(std::string_view key) const { return text(key) == "true"; }

private:
    std::string_view raw(std::string_view key) const;

    /// The group's lines, each after a line feed. Most are translations that nobody asks for, so none is parsed ahead.
    std::string lines_;
};

} // namespace tolvi
