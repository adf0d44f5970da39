#include "TolviHelper/Screen/AgentScreen.h"

#include "TolviScreen/Stream/StreamGeometry.h"

namespace tolvi {
namespace {

constexpr int sizeAttempts = 6;
constexpr Seconds pollInterval = 100ms;

} // namespace

void AgentScreen::snapshot(const AgentSnapshot::Request& request, Send send, Log log) {
    queue_.async([this, request, send = std::move(send), log = std::move(log)] {
        const auto picture = picture_();
        if (!picture) return log("screen: agent snapshot: no picture yet");
        const auto payload = encode(ports_.images, *picture, request);
        if (!payload) return log("screen: agent snapshot: encoding failed");
        send(ScreenPacket::of(ScreenPacketType::snapshot, *payload));
    });
}

std::optional<Bytes> AgentScreen::encode(ImageCodec& images, const Image& picture,
                                         const AgentSnapshot::Request& request) {
    using AgentSnapshot::Format;
    auto [width, height] = AgentSnapshot::size(picture.width, picture.height, request.maxWidth);
    for (int attempt = 0; attempt < sizeAttempts && width > 0; ++attempt) {
        const bool isSame = width == picture.width && height == picture.height;
        const Image scaled = isSame ? picture : images.scaled(picture.view(), width, height);
        const auto pack = [&](const std::optional<Bytes>& file) {
            return file ? AgentSnapshot::payload(request.id, width, height, request.format, *file) : std::nullopt;
        };
        if (request.format == Format::png) {
            if (auto payload = pack(images.png(scaled.view()))) return payload;
        } else {
            for (const double quality : AgentSnapshot::jpegQualities) {
                if (auto payload = pack(images.jpeg(scaled.view(), quality))) return payload;
            }
        }
        std::tie(width, height) = AgentSnapshot::size(width, height, 3 * width / 4);
    }
    return std::nullopt;
}

void AgentScreen::hit(const AgentHit::Request& request, const Rect& content, Emit emit) {
    queue_.async([this, request, content, emit = std::move(emit)] {
        const Point point = StreamGeometry::map(request.u, request.v, content);
        emit(Json::object({{"t", "helper.hit"}, {"id", request.id}, {"app", appAt(point, content)}}));
    });
}

Json AgentScreen::appAt(Point point, const Rect& content) {
    const auto rows = ports_.windows.rows();
    if (!rows) return {};
    Rect display = content;
    for (const Display& one : ports_.displays.list()) {
        if (one.frame.contains(point)) {
            display = one.frame;
            break;
        }
    }
    std::vector<AgentHit::Candidate> candidates;
    for (const WindowRow& row : *rows) {
        candidates.push_back({row.bounds, AgentHit::isPassThrough(row.bundleId, row.bounds, display) ? 0 : row.alpha});
    }
    const auto top = AgentHit::topIndex(point, candidates);
    if (!top) return {};
    const WindowRow& row = (*rows)[*top];
    const auto app = ports_.apps.find(row.pid);
    const std::string id = row.bundleId.value_or(app && app->bundleId ? *app->bundleId : "");
    const std::string name = app && app->name ? *app->name : row.owner;
    if (id.empty() && name.empty()) return {};
    return Json::object({{"id", id}, {"name", name}});
}

AgentLocalWatch::AgentLocalWatch(UserSession& session, LastOwnPost lastOwnPost, Task report)
    : session_(session), lastOwnPost_(std::move(lastOwnPost)), report_(std::move(report)),
      idle_(Clock::uptime().count()) {
    const IdleTimes idle = session_.idleTimes();
    isAvailable_ = idle.keyboard || idle.pointer;
    if (isAvailable_) timer_.repeat(pollInterval, [this] { poll(); });
}

void AgentLocalWatch::poll() {
    const double now = Clock::uptime().count();
    const IdleTimes idle = session_.idleTimes();
    std::optional<Seconds> since = idle.keyboard;
    if (idle.pointer && (!since || *idle.pointer < *since)) since = idle.pointer;
    const bool isNew = since && idle_.sample(since->count(), now, lastOwnPost_());
    if ((isNew && gate_.discrete(now)) || gate_.tick(now)) report_();
}

} // namespace tolvi
