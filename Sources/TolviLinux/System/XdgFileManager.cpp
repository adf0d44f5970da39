#include "TolviLinux/System/XdgFileManager.h"

#include "TolviBase/System/ChildProcess.h"
#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Text.h"
#include "TolviBase/Values/Url.h"

#include <sys/xattr.h>

namespace tolvi {
namespace {

/// A list with commas between.
constexpr const char* tagsAttribute = "user.xdg.tags";

} // namespace

bool XdgFileManager::reveal(const std::vector<Path>& files) {
    Words addresses;
    for (const Path& file : files) addresses.push_back("file://" + Url::percentEncoded(file.native(), "/"));
    const BusObject manager{"org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                            "org.freedesktop.FileManager1", true};
    if (session_.call(manager, "ShowItems", "ass", {addresses, ""}, 10s)) return true;
    return !files.empty() && ChildProcess::launch({{"xdg-open", files.front().parent_path()}});
}

bool XdgFileManager::trash(const Path& file) {
    // It knows the trash folders of other volumes, and never falls back to deleting.
    const auto result = ChildProcess::run({{"gio", "trash", "--", file}}, Deadline(30s));
    return result && result->status == 0;
}

Words XdgFileManager::tags(const Path& file) {
    std::string list(65536, '\0');
    list.resize(std::max<ssize_t>(getxattr(file.c_str(), tagsAttribute, list.data(), list.size()), 0));
    Words result;
    for (const std::string_view tag : Text::split(list, ',')) {
        if (!tag.empty()) result.emplace_back(tag);
    }
    return result;
}

bool XdgFileManager::setTags(const Path& file, const Words& tags) {
    if (tags.empty()) return removexattr(file.c_str(), tagsAttribute) == 0 || errno == ENODATA;
    if (std::ranges::any_of(tags, [](const std::string& tag) { return tag.empty() || contains(tag, ','); }))
        return false;
    const std::string list = Text::joined(tags, ",");
    return setxattr(file.c_str(), tagsAttribute, list.data(), list.size(), 0) == 0;
}

} // namespace tolvi
