#include "TolviMenuBar/Update/UpdateRoad.h"

#include "TolviBase/System/ChildProcess.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/System/ScopeExit.h"
#include "TolviBase/Values/Crypto.h"
#include "TolviBase/Values/Encoding.h"
#include "TolviHostKit/Update/UpdateInstallPlan.h"

#include <algorithm>

#include <unistd.h>

namespace tolvi {
namespace {

using Error = UpdateInstallError;

std::optional<ChildProcess::Result> attempt(const Words& words) {
    // In a session of its own, so that the swap script is not ended with this one.
    return ChildProcess::run({.words = words, .folder = "/", .ownSession = true}, Deadline::never());
}

ChildProcess::Result run(const Words& words) {
    auto result = attempt(words);
    if (!result) throw Error::failed(words.front() + " did not start");
    return std::move(*result);
}

std::string outputOf(const Words& words) {
    ChildProcess::Result result = run(words);
    if (result.status == 0) return std::move(result.output);
    throw Error::failed(Path(words.front()).filename().native() + " exited " + std::to_string(result.status));
}

void discard(const Path& path) {
    std::error_code ignored;
    remove_all(path, ignored);
}

Path makeWorkFolder() {
    const auto parent = ThisProcess::privateFolder();
    Path folder = parent.value_or("") / ("tolvi-update-" + Hex::encode(Crypto::randomBytes(16)));
    if (!parent || !Files::makePrivateFolder(folder)) throw Error::verifyFailed("staged update: no work folder");
    return folder;
}

bool isWritable(const Path& path) {
    return access(path.c_str(), W_OK) == 0;
}

} // namespace

void UpdateRoad::prepare() {
    if (!request_.staged.isInStage(ThisProcess::homeFolder())) {
        throw Error::verifyFailed("the staged update is not in Tolvi's update folder");
    }
    UpdateInstallPlan::checkRunningSignature(CodeSignature::parse(run(tools_.signature(request_.app)).errors),
                                             {tools_.releaseAuthority(), setup_.releaseTeam});

    const Path work = makeWorkFolder();
    std::vector<Path> leftovers{work};
    const ScopeExit cleanUp([&] { std::ranges::for_each(leftovers, discard); });
    const Path image = work / "update.dmg";
    copyAndVerifyImage(image);

    const bool isOursToSwap = UpdateInstallPlan::swapWritable(request_.app, isWritable, Files::exists);
    const UpdateInstallPlan plan(request_.app, request_.version, work, isOursToSwap, request_.unattended);
    discard(plan.copy());
    leftovers.push_back(plan.copy());
    copyOutOfImage(plan, image);
    discard(image);
    discard(plan.mountRoot());
    verifyCopy(plan);
    launchSwap(plan);

    // The copy is the script's now, and for an administrator's swap it lies in the work folder.
    leftovers.resize(plan.admin ? 0 : 1);
}

void UpdateRoad::copyAndVerifyImage(const Path& image) try {
    copy_file(request_.staged.file, image);
    request_.staged.verify(request_.version, request_.installed, tools_.systemVersion(), image, setup_);
} catch (const std::runtime_error& error) {
    // So that the host fetches it anew.
    const auto* failure = dynamic_cast<const UpdateManifest::Failure*>(&error);
    if (failure && failure->kind == UpdateManifest::Failure::fileMismatch) unlink(request_.staged.file.c_str());
    throw Error::verifyFailed(std::string("staged update: ") + error.what());
}

void UpdateRoad::copyOutOfImage(const UpdateInstallPlan& plan, const Path& image) {
    create_directories(plan.mountRoot());
    const std::string listing = outputOf(tools_.attach(image, plan.mountRoot()));
    const auto mount = plan.mountPoint(listing);
    const ScopeExit detach([&] {
        for (const Path& point : mount ? std::vector{*mount} : plan.allMountPoints(listing))
            attempt(tools_.detach(point));
    });
    if (!mount) throw Error::failed("the disk image did not mount");

    Words copy = tools_.copy();
    copy.insert(copy.end(), {UpdateInstallPlan::findApp(*mount), plan.copy()});
    outputOf(copy);
}

void UpdateRoad::verifyCopy(const UpdateInstallPlan& plan) {
    UpdateInstallPlan::checkBundle(plan.copy(), plan.version);
    for (const Words& verification : tools_.verifications(plan.copy())) {
        const auto result = attempt(verification);
        if (!result || result->status != 0) throw Error::verifyFailed(verification.front() + " refused the new app");
    }
    UpdateInstallPlan::checkNewSignature(CodeSignature::parse(run(tools_.signature(plan.copy())).errors),
                                         {tools_.releaseAuthority(), setup_.releaseTeam});
}

void UpdateRoad::launchSwap(const UpdateInstallPlan& plan) {
    const std::string script =
        plan.swapScript(tools_, setup_.releaseTeam, getpid(), tools_.open(plan.admin), UpdateInstallPlan::waitSeconds);
    const auto result = attempt(plan.launcher(tools_, script));
    if (result && result->status == 0) return;
    const bool isCancelled = plan.admin && result && tools_.meansCancelled(result->status);
    throw Error::failed(isCancelled ? "the administrator prompt was cancelled" : "the update could not start");
}

} // namespace tolvi
