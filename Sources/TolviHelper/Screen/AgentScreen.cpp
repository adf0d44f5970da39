#include "TolviHelper/Screen/AgentScreen.h"

#include "TolviScreen/Stream/StreamGeometry.h"

#include <tuple>

namespace tolvi {
namespace {

constexpr int sizeAttempts = 6;
constexpr Seconds firstFrameWait = 1s;
constexpr Seconds pollInterval = 100ms;

} // namespace

void AgentScreen::keep(Image frame) {
    auto kept = std::make_shared<const Image>(std::move(frame));
    {
        const std::scoped_lock lock(mutex_);
        latest_ = std::move(kept);
    }
    arrived_.notify_all();
}

std::shared_ptr<const Image> AgentScreen::latestWithin(Seconds wait) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, wait, [this] { return latest_ != nullptr; });
    return latest_;
}

void AgentScreen::snapshot(const AgentSnapshot::Request& request, Send send, Log log) {
    const auto asked = std::chrono::steady_clock::now();
    queue_.async([this, asked, request, send = std::move(send), log = std::move(log)] {
        const auto waited = std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now() - asked);
        const auto picture = latestWithin(std::max(Seconds(0), firstFrameWait - waited));
        if (!picture) return log("screen: agent snapshot: no picture yet");
        const auto payload = encode(ports_.images, *picture, request);
        if (!payload) return log("screen: agent snapshot: encoding failed");
        send(ScreenPacket::of(ScreenPacketType::snapshot, *payload));
    });
}

std::optional<Bytes> AgentScreen::encode(ImageCodec& images, const Image& picture,
                                         const AgentSnapshot::Request& request) {
    using AgentSnapshot::Format;
    // Plain variables, since the lambda below takes them, and clang takes no structured binding into a lambda.
    int width = 0;
    int height = 0;
    std::tie(width, height) = AgentSnapshot::size(picture.width, picture.height, request.maxWidth);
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
    events_ =
        session_.watchLocalInput([this](const LocalInput& input) { queue_.async([this, input] { seen(input); }); });
    const IdleTimes idle = session_.idleTimes();
    isAvailable_ = events_ || idle.keyboard || idle.pointer;
    // Also for the events: a move held back by the quarter-second limit is told by a later poll.
    if (isAvailable_) timer_.repeat(pollInterval, [this] { poll(); });
}

void AgentLocalWatch::seen(const LocalInput& input) {
    const double now = Clock::uptime().count();
    const bool isDue =
        input.kind == LocalInput::Kind::move ? gate_.move({input.dx, input.dy}, now) : gate_.discrete(now);
    if (isDue) report_();
}

void AgentLocalWatch::poll() {
    const double now = Clock::uptime().count();
    bool isNew = false;
    if (!events_) {
        const IdleTimes idle = session_.idleTimes();
        std::optional<Seconds> since = idle.keyboard;
        if (idle.pointer && (!since || *idle.pointer < *since)) since = idle.pointer;
        isNew = since && idle_.sample(since->count(), now, lastOwnPost_());
    }
    if ((isNew && gate_.discrete(now)) || gate_.tick(now)) report_();
}

} // namespace tolvi
