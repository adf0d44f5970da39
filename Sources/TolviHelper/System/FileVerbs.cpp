#include "TolviHelper/System/FileVerbs.h"

#include "TolviBase/System/Files.h"
#include "TolviCore/Args.h"
#include "TolviCore/Output.h"
#include "TolviHelper/Exit.h"
#include "TolviHelper/Windows/WindowThumbnail.h"

namespace tolvi::FileVerbs {
namespace {

/// A link counts, wherever it points.
std::optional<Path> existing(std::optional<std::string_view> word) {
    std::error_code ignored;
    const auto path = Args::absolutePath(word);
    return path && exists(symlink_status(*path, ignored)) ? path : std::nullopt;
}

bool moveToTrash(FileManager& manager, const std::string& word) {
    const auto file = existing(word);
    return file && manager.trash(*file);
}

} // namespace

void finderSelection(FileManager& manager) {
    const std::vector<Path> files = manager.selection();
    Output::print(Json::object({{"paths", Words(files.begin(), files.end())}}));
}

void reveal(FileManager& manager, Arguments paths) {
    std::vector<Path> files;
    for (const std::string& word : paths) files.push_back(require(existing(word), "bad path"));
    if (!files.empty() && !manager.reveal(files)) leave(Status::failed, "finder-reveal: no file manager");
}

void finderTrash(FileManager& manager, Arguments paths) {
    for (const std::string& word : paths) {
        if (!moveToTrash(manager, word)) fail("cannot move " + word + " to the Trash");
    }
}

void trash(FileManager& manager, Arguments paths) {
    Words trashed;
    Words failed;
    for (const std::string& word : paths) (moveToTrash(manager, word) ? trashed : failed).push_back(word);
    Output::print(Json::object({{"trashed", trashed}, {"failed", failed}}));
}

void thumb(ImageCodec& codec, Arguments words) {
    const auto file = existing(Args::first(words));
    const auto maxWidth = words.size() == 2 ? WindowArgs::maxWidth(words[1]) : std::nullopt;
    if (!file || !maxWidth) fail("bad thumbnail request");
    const auto record = WindowThumbnail::ofFile(codec, Files::read(*file).value_or(""), *maxWidth);
    Output::print(record ? record->toJson() : Json::object());
}

void tags(FileManager& manager, Arguments words) {
    const auto file = existing(Args::first(words));
    if (!file || words.size() > 2) fail("bad tags request");
    if (words.size() == 2) {
        const Words wanted = require(Json::parse(words[1]).value_or(nullptr).strings(), "bad tags request");
        if (!manager.setTags(*file, wanted)) fail("cannot encode tags");
    }
    Output::print(Json::object({{"tags", manager.tags(*file)}}));
}

void apps(InstalledApps& installed, Arguments words) {
    const auto file = existing(Args::first(words));
    if (!file || words.size() != 1) fail("bad path");
    Json::Array records;
    for (const Path& bundle : installed.appsOpening(*file)) {
        records.push_back(Json::object({{"id", installed.info(bundle)["CFBundleIdentifier"].string()},
                                        {"name", bundle.stem().native()},
                                        {"path", bundle.native()}}));
    }
    Output::print(records);
}

} // namespace tolvi::FileVerbs
