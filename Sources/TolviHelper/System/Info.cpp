#include "TolviHelper/System/Info.h"

#include "TolviBase/Values/Numbers.h"
#include "TolviCore/Output.h"
#include "TolviHelper/Windows/WindowThumbnail.h"

namespace tolvi::Info {
namespace {

constexpr int artworkWidth = 512;

std::optional<double> inSeconds(std::optional<Seconds> time) {
    if (!time || !std::isfinite(time->count())) return std::nullopt;
    return time->count();
}

std::optional<Json> describe(const std::optional<MachineStats::Space>& space) {
    if (!space) return std::nullopt;
    return Json::object({{"used", space->used}, {"total", space->total}});
}

} // namespace

void nowPlaying(MediaPlayers& players) {
    const Track track = players.nowPlaying().value_or(Track{});
    Output::print(Json::object({{"playing", track.isPlaying},
                                {"app", track.app},
                                {"title", track.title},
                                {"artist", track.artist},
                                {"album", track.album},
                                {"duration", inSeconds(track.duration)},
                                {"position", inSeconds(track.position)}}));
}

void artwork(MediaPlayers& players, ImageCodec& codec) {
    const auto record = WindowThumbnail::ofFile(codec, players.artwork().value_or(""), artworkWidth);
    Output::print(record ? record->toJson() : Json::object());
}

void stats(Machine& machine, Power& power) {
    const MachineStats stats = machine.stats();
    const PowerFacts facts = power.facts();
    Json line = Json::object({{"memory", describe(stats.memory)},
                              {"disk", describe(stats.disk)},
                              {"battery", facts.battery},
                              {"onMains", facts.onMains}});
    if (stats.processorLoad) line.set("cpu", roundedCast<int>(*stats.processorLoad * 100));
    Output::print(line);
}

void permissions(Keyboard& keyboard, WindowCapture& capture) {
    // No app here takes scripts, so there is no consent to report or to ask for.
    Output::print(Json::object({{"accessibility", keyboard.isTrusted()},
                                {"screenRecording", capture.isAllowed()},
                                {"automation", "unknown"}}));
}

void firewall(Machine& machine, const Path& program) {
    const auto admits = machine.firewallAdmits(program);
    Output::print(Json::object({{"state", !admits ? "unknown" : *admits ? "allowed" : "blocked"}}));
}

} // namespace tolvi::Info
