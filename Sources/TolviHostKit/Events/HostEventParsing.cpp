// An event is read in two steps. Its keys must all have their JSON types, whichever kind it is; then the reader of its
// kind takes the fields, and gives nothing when one that it cannot do without fails its test.

#include "TolviBase/Values/Text.h"
#include "TolviHostKit/Events/EventFields.h"
#include "TolviHostKit/Pairing/RemotePairingAPI.h"
#include "TolviHostKit/Update/SemVer.h"
#include "TolviHostKit/Wire/WireText.h"

namespace tolvi {
namespace {

using E = HostEvent;
using EventFields::flag;
using WireText::among;
using WireText::matching;

constexpr std::size_t titleMax = 60;
constexpr std::size_t clientMax = 30;
constexpr std::size_t notesMax = 120;
constexpr std::size_t termDevicesMax = 16;

bool isWellTyped(const Json& wire) {
    using enum WireShape::Type;
    static const WireShape drop{{"id", text},      {"name", text},   {"kind", text},
                                {"size", integer}, {"device", text}, {"canOpen", boolean}};
    static const WireShape other{EventFields::deviceKey(),
                                 {"via", text},
                                 {"name", text},
                                 {"app", text},
                                 {"id", text},
                                 {"muted", boolean},
                                 {"reason", text},
                                 {"sas", text},
                                 {"remaining", integer},
                                 {"state", text},
                                 {"client", text},
                                 {"devices", objects, {{"kind", text}, {"name", text}, {"via", text}}},
                                 {"phone", boolean},
                                 {"action", text},
                                 {"version", text},
                                 {"unattended", boolean},
                                 {"permission", text},
                                 {"code", text},
                                 {"shell", boolean}};
    return (wire["type"].string() == "drop-received" ? drop : other).fits(wire);
}

std::int64_t count(const Json& value) {
    return std::max<std::int64_t>(value.wholeNumber().value_or(0), 0);
}

E::Device device(const Json& record) {
    return {EventFields::kind(record), EventFields::name(record)};
}

E::LinkedDevice linked(const Json& wire) {
    return {device(wire["device"]), EventFields::via(wire)};
}

std::optional<E::Consent> consent(const Json& wire) {
    const auto id = matching(wire["id"], WireText::isID);
    if (!id) return std::nullopt;
    return E::Consent{linked(wire), *id};
}

std::optional<E::CaptureConsent> captureConsent(const Json& wire) {
    const auto asked = consent(wire);
    if (!asked) return std::nullopt;
    return E::CaptureConsent{*asked, flag(wire["phone"])};
}

E::SoundStart soundStart(const Json& wire) {
    return {linked(wire), flag(wire["muted"])};
}

E::Stop stop(const Json& wire) {
    return {linked(wire), matching(wire["reason"], WireText::isReason)};
}

std::optional<E::Layout> layout(const Json& wire) {
    const auto name = E::clean(wire["name"].string(), titleMax);
    if (!name) return std::nullopt;
    return E::Layout{*name};
}

E::ForceQuit forceQuit(const Json& wire) {
    return {E::clean(wire["app"].string(), titleMax)};
}

std::optional<E::Driver> driver(const Json& wire) {
    constexpr std::array actions{"install", "uninstall"};
    const auto action = WireText::caseNamed<E::MicDriverAction>(wire["action"].string().value_or(""), actions);
    if (!action) return std::nullopt;
    return E::Driver{*action};
}

std::optional<DropNotice> drop(const Json& wire) {
    const auto id = matching(wire["id"], DropNotice::isID);
    if (!id) return std::nullopt;
    return DropNotice{.id = *id,
                      .name = E::clean(wire["name"].string(), titleMax),
                      .kind = among(wire["kind"], DropNotice::kinds).value_or("file"),
                      .size = count(wire["size"]),
                      .device = among(wire["device"], DropNotice::devices).value_or("phone"),
                      .canOpen = flag(wire["canOpen"])};
}

E::Device remoteDevice(const Json& wire) {
    return {RemotePairingAPI::kind(wire["device"]["kind"].string()), EventFields::name(wire["device"])};
}

std::optional<E::RemotePairConsent> remotePairConsent(const Json& wire) {
    const auto id = matching(wire["id"], RemotePairingAPI::isID);
    const auto sas = matching(wire["sas"], RemotePairingAPI::isSAS);
    if (!id || !sas) return std::nullopt;
    return E::RemotePairConsent{remoteDevice(wire), *id, *sas};
}

std::optional<E::RemotePairEnded> remotePairEnded(const Json& wire) {
    const auto id = matching(wire["id"], RemotePairingAPI::isID);
    if (!id) return std::nullopt;
    return E::RemotePairEnded{*id, among(wire["reason"], RemotePairingAPI::endReasons)};
}

E::TermStopped termStopped(const Json& wire) {
    return {linked(wire), count(wire["remaining"])};
}

E::TermState termState(const Json& wire) {
    E::TermState state;
    for (const Json& item : wire["devices"].items()) {
        if (state.devices.size() < termDevicesMax) state.devices.push_back({device(item), EventFields::via(item)});
    }
    return state;
}

E::TermApproval termApproval(const Json& wire) {
    const auto id = matching(wire["id"], WireText::isID);
    const auto code = matching(wire["code"], WireText::isDeviceCode);
    if (!id || !code) return {device(wire["device"]), std::nullopt};
    return {device(wire["device"]), E::TermAsk{*id, *code, flag(wire["shell"])}};
}

std::optional<E::TermApprovalEnded> termApprovalEnded(const Json& wire) {
    const auto id = matching(wire["id"], WireText::isID);
    if (!id) return std::nullopt;
    return E::TermApprovalEnded{*id};
}

std::optional<E::PermissionHelp> permissionHelp(const Json& wire) {
    if (wire["permission"].string() != "screen") return std::nullopt;
    return E::PermissionHelp{device(wire["device"]), "screen"};
}

std::optional<E::AgentScreen> agentScreen(const Json& wire) {
    constexpr std::array states{"working", "paused", "waiting", "off"};
    const auto state = WireText::caseNamed<E::AgentState>(wire["state"].string().value_or(""), states);
    if (!state) return std::nullopt;
    return E::AgentScreen{*state, E::clean(wire["client"].string(), clientMax)};
}

std::optional<E::Update> update(const Json& wire) {
    const auto version = matching(wire["version"], SemVer::parse);
    if (!version) return std::nullopt;
    return E::Update{*version};
}

/// Notes are a text, or an object of texts by language.
std::string notesText(const Json& notes) {
    const Json::Object* languages = notes.fields();
    if (!languages || languages->empty()) return notes.string().value_or("");
    if (!std::ranges::all_of(*languages, [](const auto& entry) { return entry.second.string().has_value(); }))
        return "";
    for (const std::string_view language : {"en", "es"}) {
        if (const auto text = notes[language].string()) return *text;
    }
    return languages->begin()->second.string().value_or("");
}

std::string firstLine(std::string_view text) {
    constexpr std::u32string_view lineBreaks = U"\n\v\f\r\x85\u2028\u2029";
    std::u32string scalars = Text::toScalars(text);
    scalars.erase(0, scalars.find_first_not_of(lineBreaks));
    return Text::fromScalars(scalars.substr(0, scalars.find_first_of(lineBreaks)));
}

std::optional<E::UpdateInstalled> updateInstalled(const Json& wire) {
    const auto installed = update(wire);
    if (!installed) return std::nullopt;
    return E::UpdateInstalled{*installed, E::clean(firstLine(notesText(wire["notes"])), notesMax)};
}

std::optional<E::UpdateInstall> updateInstall(const Json& wire) {
    const auto wanted = update(wire);
    if (!wanted) return std::nullopt;
    return E::UpdateInstall{*wanted, wire["unattended"].boolean().value_or(true)};
}

E::Screenshot screenshot(const Json&) {
    return {};
}

/// `readFields` gives a `Kind` or its base, in an optional when it can refuse.
template <class Kind, auto readFields>
std::optional<HostEvent> read(const Json& wire) {
    std::optional fields(readFields(wire));
    if (!fields) return std::nullopt;
    return HostEvent{Kind{std::move(*fields)}};
}

constexpr std::pair<std::string_view, std::optional<HostEvent> (*)(const Json&)> readers[] = {
    {"device-connected", read<E::DeviceConnected, linked>},
    {"device-disconnected", read<E::DeviceDisconnected, linked>},
    {"preset-switched", read<E::PresetSwitched, layout>},
    {"smart-profile", read<E::SmartProfile, layout>},
    {"force-quit", read<E::ForceQuit, forceQuit>},
    {"listen-consent", read<E::ListenConsent, consent>},
    {"listen-started", read<E::ListenStarted, soundStart>},
    {"listen-stopped", read<E::ListenStopped, stop>},
    {"mic-consent", read<E::MicConsent, captureConsent>},
    {"mic-started", read<E::MicStarted, soundStart>},
    {"mic-stopped", read<E::MicStopped, stop>},
    {"mic-driver", read<E::MicDriver, driver>},
    {"camera-consent", read<E::CameraConsent, captureConsent>},
    {"camera-started", read<E::CameraStarted, linked>},
    {"camera-stopped", read<E::CameraStopped, stop>},
    {"camera-driver", read<E::CameraDriver, driver>},
    {"screen-started", read<E::ScreenStarted, linked>},
    {"screen-stopped", read<E::ScreenStopped, stop>},
    {"screen-consent", read<E::ScreenConsent, consent>},
    {"drop-received", read<E::DropReceived, drop>},
    {"remote-pair-consent", read<E::RemotePairConsent, remotePairConsent>},
    {"remote-pair-ended", read<E::RemotePairEnded, remotePairEnded>},
    {"remote-paired", read<E::RemotePaired, remoteDevice>},
    {"term-started", read<E::TermStarted, linked>},
    {"term-stopped", read<E::TermStopped, termStopped>},
    {"term-state", read<E::TermState, termState>},
    {"term-approval", read<E::TermApproval, termApproval>},
    {"term-approval-ended", read<E::TermApprovalEnded, termApprovalEnded>},
    {"permission-help", read<E::PermissionHelp, permissionHelp>},
    {"agent-screen", read<E::AgentScreen, agentScreen>},
    {"update-available", read<E::UpdateAvailable, update>},
    {"update-ready", read<E::UpdateReady, update>},
    {"update-installed", read<E::UpdateInstalled, updateInstalled>},
    {"update-install", read<E::UpdateInstall, updateInstall>},
    {"screenshot", read<E::Screenshot, screenshot>},
};

} // namespace

std::optional<HostEvent> HostEvent::parse(std::string_view text) {
    const auto wire = Json::parse(text);
    if (!wire || !isWellTyped(*wire)) return std::nullopt;
    const auto type = (*wire)["type"].string();
    for (const auto& [name, reader] : readers) {
        if (type == name) return reader(*wire);
    }
    return std::nullopt;
}

} // namespace tolvi
