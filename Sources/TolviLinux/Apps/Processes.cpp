#include "TolviLinux/Apps/Processes.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"

#include <unistd.h>

namespace tolvi::Processes {
namespace {

constexpr std::int64_t microsecondsPerSecond = 1'000'000;

// Fields of /proc/<pid>/stat, counted from the one after the name.
constexpr std::size_t stateField = 0;
constexpr std::size_t parentField = 1;
constexpr std::size_t threadsField = 17;
constexpr std::size_t startField = 19;

std::string fileOf(std::int32_t pid, const char* name) {
    return "/proc/" + std::to_string(pid) + '/' + name;
}

} // namespace

std::optional<Record> record(std::int32_t pid) {
    const std::string line = Files::read(fileOf(pid, "stat")).value_or("");
    // The name may hold spaces and brackets of its own.
    const std::size_t nameEnd = line.rfind(") ");
    if (nameEnd == line.npos) return std::nullopt;
    const auto fields = Text::split(std::string_view(line).substr(nameEnd + 2), ' ');
    if (fields.size() <= startField) return std::nullopt;
    const auto number = [&](std::size_t field) { return parseDigits<std::int64_t>(fields[field]).value_or(0); };
    // The state is the first thread's, which others can outlive.
    const bool hasEnded = (fields[stateField] == "Z" || fields[stateField] == "X") && number(threadsField) <= 1;
    return Record{static_cast<std::int32_t>(number(parentField)), hasEnded,
                  number(startField) * microsecondsPerSecond / sysconf(_SC_CLK_TCK)};
}

std::optional<std::int64_t> bootTimeUs() {
    constexpr std::string_view key = "btime ";
    const std::string statistics = Files::read("/proc/stat").value_or("");
    for (const std::string_view line : Text::split(statistics, '\n')) {
        const auto seconds = line.starts_with(key) ? parseDigits<std::int64_t>(line.substr(key.size())) : std::nullopt;
        if (seconds) return *seconds * microsecondsPerSecond;
    }
    return std::nullopt;
}

std::optional<Path> executable(std::int32_t pid) {
    constexpr std::string_view replacedMark = " (deleted)";
    std::error_code error;
    std::string path = std::filesystem::read_symlink(fileOf(pid, "exe"), error);
    if (error) return std::nullopt;
    if (path.ends_with(replacedMark)) path.resize(path.size() - replacedMark.size());
    return path;
}

std::string programName(std::int32_t pid) {
    const std::string words = Files::read(fileOf(pid, "cmdline")).value_or("");
    return Path(words.substr(0, words.find('\0'))).filename();
}

std::optional<std::vector<std::string>> arguments(std::int32_t pid) {
    const auto words = Files::read(fileOf(pid, "cmdline"));
    // A zombie's is empty.
    if (!words || words->empty()) return std::nullopt;
    std::vector<std::string> split;
    for (std::size_t start = 0; start < words->size();) {
        const std::size_t end = std::min(words->find('\0', start), words->size());
        split.push_back(words->substr(start, end - start));
        start = end + 1;
    }
    return split;
}

} // namespace tolvi::Processes
