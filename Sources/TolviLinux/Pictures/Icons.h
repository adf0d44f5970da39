#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviBase/System/Environment.h"
#include "TolviBase/Values/Image.h"

namespace tolvi::Icons {

/// What one search of the icon themes may read, so that a theme of a hundred thousand folders, or a slow disk, costs no
/// more than a decoder may. Each folder of a theme costs its entry and the four names asked of it. Real themes hold
/// some hundreds of folders each, and a desktop's themes together some thousands.
struct SearchBudget {
    std::size_t entries = 50000;
    Seconds time = 300ms;
};

/// A square picture of `side` pixels, from a path or from a name in the installed icon themes.
std::optional<Image> load(const std::string& name, int side);
/// Its file. Once the budget is spent nothing more is looked at, but a picture found in the part of a theme already
/// read counts.
std::optional<Path> find(const std::string& name, int side, SearchBudget budget = {});

/// For an app that has no icon of its own.
Image generic(int side);

} // namespace tolvi::Icons
