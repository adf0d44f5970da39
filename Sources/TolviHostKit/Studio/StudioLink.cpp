#include "TolviHostKit/Studio/StudioLink.h"

#include "TolviBase/System/ScopeExit.h"
#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"
#include "TolviBase/Values/Url.h"

#include <ifaddrs.h>
#include <netdb.h>

namespace tolvi::StudioLink {
namespace {

std::string bareHost(std::string_view host) {
    host.remove_prefix(std::min(host.find_first_not_of("[]"), host.size()));
    host = host.substr(0, host.find_last_not_of("[]") + 1);
    return Text::lowercased(host.substr(0, host.find_last_not_of('.') + 1));
}

std::optional<std::string> numericHost(const sockaddr* address) {
    if (!address || (address->sa_family != AF_INET && address->sa_family != AF_INET6)) return std::nullopt;
    const socklen_t length = address->sa_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
    std::array<char, NI_MAXHOST> buffer{};
    if (getnameinfo(address, length, buffer.data(), buffer.size(), nullptr, 0, NI_NUMERICHOST) != 0)
        return std::nullopt;
    const std::string_view text = buffer.data();
    return Text::lowercased(text.substr(0, text.find('%')));
}

} // namespace

std::optional<std::string> url(std::string_view endpoint, std::string_view ticket, std::string_view screen) {
    std::string page = std::string("/studio/#t=").append(ticket);
    if (contains(screens, screen)) page.append("&s=").append(screen);
    auto address = HostEndpoint::url(endpoint, page);
    if (address && !Url::parse(*address)) address.reset();
    return address;
}

Decision decide(std::string_view address, int studioPort, const Addresses& ownAddresses) {
    const auto parts = Url::parse(address);
    if (!parts || !parts->scheme) return Decision::cancel;
    const std::string scheme = Text::lowercased(*parts->scheme);
    if (scheme == "about") return address == "about:blank" ? Decision::allow : Decision::cancel;
    if (scheme == "http" && parts->host == HostEndpoint::loopback &&
        parseDigits<int>(parts->port.value_or("")) == studioPort) {
        return isStudioPath(address) ? Decision::allow : Decision::cancel;
    }
    if (scheme == "mailto") return Decision::external;
    if (!isOneOf(scheme, {"http", "https"})) return Decision::cancel;
    const std::string host = Url::percentDecoded(parts->host.value_or("")).value_or("");
    return isLocal(host, ownAddresses) ? Decision::cancel : Decision::external;
}

bool isLocal(std::string_view host, const Addresses& ownAddresses) {
    const std::string name = bareHost(host);
    return isOneOf(name, {"", "localhost", "0.0.0.0", "::", "::1", "0:0:0:0:0:0:0:1"}) ||
           name.ends_with(".localhost") || name.ends_with(".local") || name.starts_with("127.") ||
           name.starts_with("::ffff:127.") || name.starts_with("::ffff:7f") || ownAddresses.contains(name);
}

bool isStudioPath(std::string_view address) {
    const auto parts = Url::parse(address);
    if (!parts || parts->userInfo) return false;
    const std::string text = Text::lowercased(address.substr(0, address.find('#')));
    for (const std::string_view disguise : {"%2e", "%2f", "%5c", "\\"}) {
        if (Text::includes(text, disguise)) return false;
    }
    const auto components = Text::split(parts->path, '/');
    if (contains(components, "..") || contains(components, ".")) return false;
    return parts->path == "/studio" || parts->path.starts_with("/studio/");
}

Addresses interfaceAddresses() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {};
    const ScopeExit release([&] { freeifaddrs(list); });
    Addresses addresses;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (auto text = numericHost(entry->ifa_addr)) addresses.insert(std::move(*text));
    }
    return addresses;
}

} // namespace tolvi::StudioLink
