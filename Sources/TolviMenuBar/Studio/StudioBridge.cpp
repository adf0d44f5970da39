#include "TolviMenuBar/Studio/StudioBridge.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Text.h"
#include "TolviMenuBar/Setup/SystemSetup.h"
#include "TolviPlatform/Application/Workspace.h"

namespace tolvi {
namespace {

constexpr std::size_t otherCopiesMax = 6;

} // namespace

void StudioBridge::serve(const SetupShellRequest& request, const Reply& reply) {
    using Op = SetupShellRequest::Op;
    switch (request.op) {
    case Op::state: return reply(state());
    case Op::login: setup_.login.set(request.enabled); return reply(state());
    case Op::openLoginItems: return reply(Json::object({{"ok", context_.platform.loginItem().openSettings()}}));
    case Op::move: return reply(setup_.relauncher.moveToApplications());
    case Op::relaunch: return reply(setup_.relauncher.relaunch());
    case Op::secrets: return reply(reportSecrets_(request.visible));
    case Op::permissions:
        setup_.permissions.refresh();
        setup_.permissions.setHelperScreen(request.helperScreen);
        return reply(permissionState());
    case Op::request:
        return setup_.permissions.request(request.permission, [this, reply](const auto& outcome) {
            if (!outcome) return reply(Json::object({{"ok", false}, {"busy", true}}));
            reply(outcome->toJson().set("state", permissionState()));
        });
    }
}

Json StudioBridge::state() {
    LaunchAtLogin& login = setup_.login;
    login.refresh();
    const char* status = login.enabled() ? "enabled" : login.needsApproval() ? "approval" : "disabled";
    return Json::object(
        {{"login", Json::object({{"status", status}, {"error", !login.error().empty()}})}, {"app", appState()}});
}

Json StudioBridge::appState() const {
    const InstallLocation::Info place = setup_.relauncher.location();
    const std::string home = ThisProcess::homeFolder();
    const std::optional<std::string>& identifier = context_.bundle.identifier;
    Words others;
    for (const Path& copy :
         context_.platform.workspace().copiesOf(identifier ? *identifier : AppBundle::usualIdentifier)) {
        if (copy == place.path || Text::includes(copy.string(), "/.Trash/") || others.size() == otherCopiesMax)
            continue;
        others.push_back(InstallLocation::display(copy, home));
    }
    return Json::object({{"path", InstallLocation::display(place.path, home)},
                         {"bundled", place.bundled && identifier.has_value()},
                         {"inApplications", place.inApplications},
                         {"translocated", place.translocated},
                         {"replaces", place.bundled && !place.inApplications && Files::exists(place.destination)},
                         {"others", others}});
}

Json StudioBridge::permissionState() const {
    const Permissions& permissions = setup_.permissions;
    return Json::object({{"ok", true},
                         {"accessibility", permissions.accessibility()},
                         {"screen", ScreenCaptureStates::rawValue(permissions.screen())},
                         {"screenPreflight", permissions.screenPreflight()},
                         {"canRelaunch", setup_.relauncher.canRelaunch()}});
}

} // namespace tolvi
