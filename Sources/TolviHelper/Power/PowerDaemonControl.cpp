#include "TolviHelper/Power/PowerDaemonControl.h"

#include "TolviBase/Values/Collections.h"
#include "TolviCore/Output.h"
#include "TolviHelper/Exit.h"
#include "TolviHelper/Power/PowerClient.h"

namespace tolvi::PowerDaemonControl {
namespace {

using Registration = PowerService::Registration;
using Error = std::optional<std::string_view>;

std::string_view name(Registration registration) {
    if (registration == Registration::noServiceManager) return "no-service-manager";
    return registration == Registration::enabled ? "enabled" : "not-registered";
}

Error change(PowerService& service, bool isRegistered) {
    if (service.registration() == Registration::noServiceManager) return "unavailable";
    if (!isRegistered) PowerClient(service).call({PowerProtocol::Call::Kind::release});
    switch (service.setRegistered(isRegistered)) {
    case PowerService::Change::done: return std::nullopt;
    case PowerService::Change::unsafeLocation: return "unsafe-location";
    case PowerService::Change::notAuthorized: return "not-authorized";
    case PowerService::Change::failed: break;
    }
    return "failed";
}

} // namespace

void run(PowerService& service, std::string_view action) {
    if (!isOneOf(action, {"status", "register", "unregister", "open-settings"})) fail(usage);
    Error error;
    if (action == "register" || action == "unregister") error = change(service, action == "register");
    if (action == "open-settings" && !service.openSettings()) error = "unavailable";
    Output::print(Json::object({{"status", name(service.registration())}, {"error", error}}));
}

} // namespace tolvi::PowerDaemonControl
