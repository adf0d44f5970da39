#pragma once

#include "TolviBase/System/Environment.h"

namespace tolvi::test::Paths {

Path buildFolder();
Path sourceFolder();

/// A program of the built bundle.
Path program(std::string_view name);
/// A program that exists only for the tests.
Path fixture(std::string_view name);

} // namespace tolvi::test::Paths
