#include "TolviMenuBar/Setup/Relauncher.h"

#include "TolviBase/System/ChildProcess.h"
#include "TolviPlatform/Application/Workspace.h"

#include <QTimer>
#include <unistd.h>

namespace tolvi {
namespace {

/// Time for the reply to reach the page.
constexpr auto quitDelay = 400ms;

Json started() {
    return Json::object({{"ok", true}});
}

Json already() {
    return started().set("already", true);
}

Json failure(std::string_view error) {
    return Json::object({{"ok", false}, {"error", error}});
}

bool makeWritableFolder(const Path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return !error && access(folder.c_str(), W_OK | X_OK) == 0;
}

} // namespace

Relauncher::Relauncher(AppBundle bundle, Workspace& workspace, std::function<void()> quit)
    : bundle_(std::move(bundle)), workspace_(workspace), quit_(std::move(quit)) {}

InstallLocation::Info Relauncher::location() const {
    return InstallLocation::classify(bundle_.path.string(), ThisProcess::homeFolder(), workspace_.applicationsFolder());
}

bool Relauncher::canRelaunch() const {
    const InstallLocation::Info place = location();
    return bundle_.identifier && place.bundled && !place.translocated;
}

Json Relauncher::relaunch() {
    if (!canRelaunch()) return failure("development");
    if (started_ != Script::none) return already();
    return start(Script::relaunch, AppRelaunch::arguments(getpid(), bundle_.path, workspace_.opener()));
}

Json Relauncher::moveToApplications() {
    const InstallLocation::Info place = location();
    if (!place.bundled || !bundle_.identifier) return failure("development");
    if (place.inApplications) return already();
    if (place.translocated) return failure("translocated");
    if (started_ != Script::none) return started_ == Script::move ? started() : failure("failed");
    if (!makeWritableFolder(workspace_.applicationsFolder())) return failure("permission");

    const auto now = std::chrono::floor<std::chrono::seconds>(Clock::wall());
    const auto trash = workspace_.placeInTrash(place.destination, "Tolvi-" + std::to_string(now.count()) + ".app");
    if (!trash) return failure("failed");
    return start(Script::move, InstallLocation::relaunchArguments(getpid(), place.path, place.destination, *trash,
                                                                  workspace_.opener()));
}

Json Relauncher::start(Script script, Words arguments) {
    arguments.insert(arguments.begin(), "/bin/sh");
    if (!ChildProcess::launch({.words = std::move(arguments)})) return failure("failed");
    started_ = script;
    QTimer::singleShot(quitDelay, quit_);
    return started();
}

} // namespace tolvi
