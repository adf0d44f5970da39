#include "TolviLinux/Pictures/Icons.h"

#include "TolviBase/System/ChildProcess.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviLinux/Xdg.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>

namespace tolvi::Icons {
namespace {

/// Well over what a decoder that works takes for the largest icon it accepts, under a second.
constexpr Seconds decoderPatience = 10s;

/// One search of the icon themes, and what is left of its budget.
class Search {
public:
    explicit Search(SearchBudget budget) : budget_(budget), deadline_(budget.time) {}

    bool isOver() {
        if (entries_ >= budget_.entries || deadline_.hasPassed()) isOver_ = true;
        return isOver_;
    }

    /// Sorted; part of a folder that the budget does not cover is left out.
    std::vector<Path> list(const Path& folder) {
        std::vector<Path> found;
        std::error_code error;
        for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end && !isOver();
             entry.increment(error)) {
            ++entries_;
            found.push_back(entry->path());
        }
        std::ranges::sort(found);
        return found;
    }

    std::optional<Path> fileIn(const Path& folder, const std::string& name) {
        for (const char* extension : {".png", ".svg", ".xpm", ""}) {
            if (isOver()) return std::nullopt;
            ++entries_;
            Path file = folder / (name + extension);
            if (Files::exists(file)) return file;
        }
        return std::nullopt;
    }

    /// The smallest picture that is large enough, else the largest. Themes nest size and context either way round.
    std::optional<Path> fileInTheme(const Path& theme, const std::string& name, int side) {
        std::map<int, Path> bySize;
        for (const Path& outer : list(theme)) {
            for (const Path& inner : list(outer)) {
                if (const auto file = fileIn(inner, name)) {
                    bySize.emplace(std::max(sizeOf(outer, side), sizeOf(inner, side)), *file);
                }
            }
        }
        if (bySize.empty()) return std::nullopt;
        const auto fitting = bySize.lower_bound(side);
        return fitting == bySize.end() ? bySize.rbegin()->second : fitting->second;
    }

private:
    /// From a folder's name, such as "48x48" or "48"; 0 when it tells none.
    static int sizeOf(const Path& folder, int side) {
        const std::string name = folder.filename();
        return name == "scalable" ? side : parseDigits<int>(name.substr(0, name.find_first_of("x@"))).value_or(0);
    }

    SearchBudget budget_;
    std::size_t entries_ = 0;
    Deadline deadline_;
    bool isOver_ = false;
};

} // namespace

/// Apps install their own icons into "hicolor" or the pixmaps folder; other themes only restyle them.
std::optional<Path> find(const std::string& name, int side, SearchBudget budget) {
    Search search(budget);
    if (name.starts_with('/')) return search.fileIn("/", name);
    const std::vector<Path> folders = Xdg::dataFolders();
    for (const Path& folder : folders) {
        if (auto file = search.fileInTheme(folder / "icons/hicolor", name, side)) return file;
        if (auto file = search.fileIn(folder / "icons", name)) return file;
        if (auto file = search.fileIn(folder / "pixmaps", name)) return file;
    }
    for (const Path& folder : folders) {
        for (const Path& theme : search.list(folder / "icons")) {
            if (auto file = search.fileInTheme(theme, name, side)) return file;
        }
    }
    return std::nullopt;
}

std::optional<Image> load(const std::string& name, int side) {
    const auto file = name.empty() ? std::nullopt : find(name, side);
    if (!file) return std::nullopt;
    // In a process of its own, which may crash or be killed at the deadline: that is no icon, and nothing more.
    const Path decoder = ThisProcess::executable().parent_path() / "TolviIconDecoder";
    const auto decoded =
        ChildProcess::run({.words = {decoder, *file, std::to_string(side)}, .folder = "/"}, Deadline(decoderPatience));
    Image icon = Image::blank(side, side);
    if (!decoded || decoded->status != 0 || decoded->output.size() != icon.pixels.size()) return std::nullopt;
    std::ranges::copy(decoded->output, icon.pixels.begin());
    return icon;
}

// A grey tile with round corners.
Image generic(int side) {
    constexpr std::uint8_t grey = 0xA8;
    const double radius = side * 0.2;
    const double straight = side * 0.42 - radius;
    const auto beyondStraight = [&](int at) { return std::max(std::abs(at + 0.5 - side / 2.0) - straight, 0.0); };
    Image tile = Image::blank(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double cover = radius + 0.5 - std::hypot(beyondStraight(x), beyondStraight(y));
            const std::array pixel{grey, grey, grey, clampedCast<std::uint8_t>(255 * cover)};
            std::ranges::copy(pixel, tile.row(y) + std::ptrdiff_t{4} * x);
        }
    }
    return tile;
}

} // namespace tolvi::Icons
