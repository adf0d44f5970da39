#include "TolviLinux/Application/LinuxDrivers.h"

#include "TolviBase/System/ChildProcess.h"
#include "TolviBase/Values/Text.h"
#include "TolviLinux/Xdg.h"

#include <QTimer>

namespace tolvi {

Path UserMicInstallation::installedPath() {
    return Xdg::dataFolders().front() / "tolvi/TolviMic.driver";
}

MicInstallation::Result UserMicInstallation::runScript(const Path& script, const Words& arguments, const std::string&) {
    Words words{"/bin/bash", script};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const auto result = ChildProcess::run({.words = words}, Deadline(2min));
    if (!result) return {};
    if (result->status == 0) return {Result::Status::done};
    return {Result::Status::failed, Text::trimmed(result->errors)};
}

void NoCameraExtensions::submit(Change, std::string_view, Observer observer) {
    QTimer::singleShot(
        0, [failed = std::move(observer.failed)] { failed(Failure::other, "This system has no camera extensions."); });
}

void NoCameraExtensions::find(std::string_view, std::function<void(const std::vector<Properties>&)> found) {
    QTimer::singleShot(0, [report = std::move(found)] { report({}); });
}

} // namespace tolvi
