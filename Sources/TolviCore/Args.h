#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviBase/Values/Arguments.h"

#include <cstdint>

/// Readers of the argument shapes that several verbs share.
namespace tolvi::Args {

std::optional<std::string_view> first(Arguments words);

/// Digits only, from 1 to 2147483647.
std::optional<std::int32_t> pid(std::optional<std::string_view> word);

/// An existing folder whose name ends with ".app", as it was written.
std::optional<Path> appPath(std::optional<std::string_view> word);

/// An absolute path with no ".." in it and no control character.
std::optional<Path> absolutePath(std::optional<std::string_view> word);

} // namespace tolvi::Args
