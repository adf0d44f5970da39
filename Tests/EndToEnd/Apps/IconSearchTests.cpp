#include "Support/TemporaryFolder.h"
#include "TolviBase/System/Files.h"
#include "TolviLinux/Pictures/Icons.h"

#include <cstdlib>
#include <filesystem>

#include <fmt/core.h>
#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

/// The search reads the data folders of this process.
class DataFolders {
public:
    explicit DataFolders(const Path& home) {
        for (const auto& [name, value] : {std::pair{"XDG_DATA_HOME", home}, {"XDG_DATA_DIRS", home / "none"}}) {
            const char* before = std::getenv(name);
            saved_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
            setenv(name, value.c_str(), 1);
        }
    }
    DataFolders(const DataFolders&) = delete;
    DataFolders& operator=(const DataFolders&) = delete;
    ~DataFolders() {
        for (const auto& [name, value] : saved_) value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// A theme of 400 folders costs a search some 2,000 of its entries. Within a budget of 1,000 a picture in the theme's
// first folder is found and one in its last is not; the whole budget reads all, and one with no time reads nothing.
TEST(IconSearch, ReadsNoMoreOfTheThemesThanItsBudget) {
    const TemporaryFolder folder;
    const DataFolders data(folder.path());
    const Path theme = folder.path() / "icons/vast";
    for (int outer = 0; outer < 20; ++outer) {
        for (int inner = 0; inner < 20; ++inner) {
            std::filesystem::create_directories(theme / fmt::format("{:02}", outer) / fmt::format("{:02}", inner));
        }
    }
    const Path first = theme / "00/00/first.svg";
    const Path last = theme / "19/19/last.svg";
    ASSERT_TRUE(Files::write(first, "<svg/>") && Files::write(last, "<svg/>"));

    const Icons::SearchBudget small{.entries = 1000};
    const Icons::SearchBudget noTime{.time = 0s};
    const std::tuple<const char*, Icons::SearchBudget, std::optional<Path>> cases[] = {
        {"first", small, first}, {"last", small, std::nullopt},   {"nowhere", small, std::nullopt},
        {"last", {}, last},      {"first", noTime, std::nullopt},
    };
    for (const auto& [name, budget, found] : cases) {
        EXPECT_EQ(Icons::find(name, 128, budget), found) << name << " within " << budget.entries;
    }
}

} // namespace
} // namespace tolvi::test
