#include "Support/StubLoginService.h"

namespace tolvi::test {
namespace {

constexpr const char* sessionPath = "/org/freedesktop/login1/session/_31";

} // namespace

StubLoginService::StubLoginService(const Sandbox& sandbox) : StubService(sandbox, "org.freedesktop.login1") {
    setProperty("LockedHint", "b", false);
    setProperty("Active", "b", true);
    onCall("GetSession", "o", [](const Json::Array&) { return Json::Array{sessionPath}; });
}

void StubLoginService::announceSleep() {
    emit("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", "b", {true});
}

void StubLoginService::change(const std::string& property, bool value) {
    setProperty(property, "b", value);
    emit(
        sessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged", "sa{sv}as",
        {"org.freedesktop.login1.Session", Json::object({{property, BusMessage::variant("b", value)}}), Json::Array{}});
}

} // namespace tolvi::test
