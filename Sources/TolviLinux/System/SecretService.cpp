#include "TolviLinux/System/SecretService.h"

namespace tolvi {
namespace {

constexpr const char* serviceName = "org.freedesktop.secrets";
constexpr const char* servicePath = "/org/freedesktop/secrets";
/// The path that stands for no object, as for a prompt that is not needed.
constexpr std::string_view none = "/";
/// Long enough for the service to be started.
constexpr Seconds timeout = 10s;

Json attributes(const std::string& account) {
    return Json::object({{"service", "io.tolvi.host"}, {"account", account}});
}

} // namespace

SecretStore::Found SecretService::get(const std::string& account) {
    const Search search = find(account);
    if (search.status != Status::done) return {search.status};
    const auto session = openSession();
    if (!session) return {};
    // The session, the cipher's parameters, the value and its type.
    const Json secret = call(search.items.front(), "Item", "GetSecret", "o", {*session}).value();
    if (secret.items().size() != 4) return {};
    return {Status::done, secret.items()[2].string().value_or("")};
}

SecretStore::Status SecretService::set(const std::string& account, std::string_view secret) {
    const auto session = openSession();
    const std::string keyring =
        call(servicePath, "Service", "ReadAlias", "s", {"default"}).value().string().value_or("/");
    if (!session || keyring == none) return Status::unavailable;
    if (session_.property({serviceName, keyring, "org.freedesktop.Secret.Collection"}, "Locked") == true)
        return Status::locked;

    const Json properties = Json::object({
        {"org.freedesktop.Secret.Item.Label", BusMessage::variant("s", "Tolvi: " + account)},
        {"org.freedesktop.Secret.Item.Attributes", BusMessage::variant("a{ss}", attributes(account))},
    });
    const BusReply reply = call(keyring, "Collection", "CreateItem", "a{sv}(oayays)b",
                                {properties, Json::Array{*session, "", secret, "application/octet-stream"}, true});
    if (!reply) return Status::failed;
    return reply.value(1) == none ? Status::done : Status::locked;
}

SecretStore::Status SecretService::remove(const std::string& account) {
    const Search search = find(account);
    for (const std::string& item : search.items) {
        const BusReply reply = call(item, "Item", "Delete");
        if (reply.value() != none) return reply ? Status::locked : Status::failed;
    }
    return search.status;
}

SecretService::Search SecretService::find(const std::string& account) {
    const BusReply reply = call(servicePath, "Service", "SearchItems", "a{ss}", {attributes(account)});
    const auto unlocked = reply.value(0).strings();
    if (!unlocked) return {Status::unavailable};
    if (!unlocked->empty()) return {Status::done, *unlocked};
    return {reply.value(1).items().empty() ? Status::notFound : Status::locked};
}

std::optional<std::string> SecretService::openSession() {
    // Whoever can listen on the user's bus can as well ask the service, so a cipher would add nothing.
    return call(servicePath, "Service", "OpenSession", "sv", {"plain", BusMessage::variant("s", "")}).value(1).string();
}

BusReply SecretService::call(const std::string& path, const char* interface, const char* method,
                             std::string_view signature, const Json::Array& values) {
    return session_.call({serviceName, path, std::string("org.freedesktop.Secret.") + interface, true}, method,
                         signature, values, timeout);
}

} // namespace tolvi
