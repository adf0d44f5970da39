#include "TolviPanel/Texts/PanelStrings.h"

#include "TolviBase/Values/Text.h"

namespace tolvi::L10n {
namespace {

std::string withCount(std::string_view pattern, std::int64_t count) {
    return fill(pattern, {{"n", std::to_string(count)}});
}

std::string plural(const std::string& key, std::string_view one, std::string_view other, std::int64_t count) {
    return withCount(count == 1 ? t(key + "_one", one) : t(key, other), count);
}

} // namespace

std::string thisComputer(std::string_view name) {
    return fill(t("panel.thisComputer", "This computer: {name}"), {{"name", std::string(name)}});
}

std::string via(std::string_view link) {
    if (link == "usb") return t("panel.via.usb", "Cable");
    if (link == "remote") return t("panel.via.remote", "Remote");
    return t("panel.via.session", "Wi-Fi");
}

std::string path(bool direct) {
    return direct ? t("panel.path.direct", "direct") : t("panel.path.relay", "relay");
}

std::string ms(std::int64_t milliseconds) {
    return fill(t("panel.ms", "{ms} ms"), {{"ms", std::to_string(milliseconds)}});
}

std::string kind(std::string_view phoneKind) {
    if (phoneKind == "iphone") return t("panel.kind.iphone", "iPhone");
    if (phoneKind == "ipad") return t("panel.kind.ipad", "iPad");
    if (phoneKind == "android") return t("panel.kind.android", "Android");
    return t("panel.kind.phone", "Phone");
}

std::string morePhones(std::int64_t count) {
    return withCount(t("panel.more", "+{n} more"), count);
}

std::string agentsWorking(std::int64_t count) {
    return plural("panel.agents.working", "{n} agent working", "{n} agents working", count);
}

std::string agentsWaiting(std::int64_t count) {
    return plural("panel.agents.waiting", "{n} needs you", "{n} need you", count);
}

std::string keepAwakeMode(std::string_view mode) {
    if (mode == "always") return t("panel.keepAwake.always", "Always");
    if (mode == "timer") return t("panel.keepAwake.timer", "For a while");
    return t("panel.keepAwake.activity", "While active");
}

std::string keepAwakeUntil(std::string_view time) {
    return fill(t("panel.keepAwake.until", "until {time}"), {{"time", std::string(time)}});
}

std::string keepAwakeHolding(std::int64_t count) {
    return withCount(t("panel.keepAwake.holding", "awake · {n} running"), count);
}

std::string mosaicGroup(std::string_view group) {
    if (group == "all") return t("panel.mosaic.all", "Everything");
    if (group == "terminals") return t("panel.mosaic.terminals", "All terminals");
    if (group == "browsers") return t("panel.mosaic.browsers", "All browsers");
    if (group == "editors") return t("panel.mosaic.editors", "All editors");
    if (group == "finder") return t("panel.mosaic.finder", "All Finder windows");
    return t("panel.mosaic.frontApp", "The app in front");
}

std::string mosaicLayout(std::string_view layout) {
    if (layout == "grid") return t("panel.mosaic.grid", "Grid");
    if (layout == "columns") return t("panel.mosaic.columns", "Columns");
    if (layout == "rows") return t("panel.mosaic.rows", "Rows");
    return t("panel.mosaic.side", "Side");
}

std::string mosaicPreset(const QuickPanelAPI::Mosaic::Preset& preset) {
    std::vector<std::string> names;
    for (const std::string& group : preset.groups) names.push_back(mosaicGroup(group));
    names.insert(names.end(), preset.apps.begin(), preset.apps.end());
    const std::string scope = preset.all ? mosaicGroup("all") : Text::joined(names, ", ");
    return preset.layout.value_or("").empty() ? scope : scope + " · " + mosaicLayout(*preset.layout);
}

std::string arrangeDone(std::int64_t count) {
    return plural("panel.arrange.done", "{n} window arranged", "{n} windows arranged", count);
}

} // namespace tolvi::L10n
