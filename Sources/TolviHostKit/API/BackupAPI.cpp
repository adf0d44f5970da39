#include "TolviHostKit/API/BackupAPI.h"

#include "TolviBase/Values/Text.h"
#include "TolviHostKit/Wire/HostCall.h"
#include "TolviHostKit/Wire/WireShape.h"
#include "TolviHostKit/Wire/WireText.h"

namespace tolvi::BackupAPI {
namespace {

bool isCodeGroup(std::string_view text) {
    return WireText::isRun(text, 5, 5,
                           [](char c) { return contains(std::string_view("23456789ABCDEFGHJKMNPQRSTVWXYZ"), c); });
}

bool isCode(std::string_view text) {
    const auto groups = Text::split(text, '-');
    return groups.size() == 2 && std::ranges::all_of(groups, isCodeGroup);
}

} // namespace

std::optional<Seconds> Status::lastBackup() const {
    return lastBackupAt ? std::optional(Seconds(*lastBackupAt / 1000)) : std::nullopt;
}

std::optional<std::string> url(std::string_view endpoint) {
    return HostEndpoint::url(endpoint, "/api/backup");
}

std::optional<HostRequest> request(std::string_view endpoint, std::string_view ticket) {
    return HostCall{.url = url(endpoint), .isMarked = false}.request(ticket);
}

std::optional<Status> parse(std::string_view data) {
    const WireShape shape{{"code", WireShape::text}, {"lastBackupAt", WireShape::number}};
    const Json wire = shape.parse(data).value_or(Json());
    const auto enabled = wire["enabled"].boolean();
    if (!enabled) return std::nullopt;
    if (!*enabled) return Status{};
    const auto code = WireText::matching(wire["code"], isCode);
    if (!code) return std::nullopt;
    return Status{true, code, wire["lastBackupAt"].number()};
}

} // namespace tolvi::BackupAPI
