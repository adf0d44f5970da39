#pragma once

#include "TolviBase/System/SerialQueue.h"
#include "TolviHelper/Screen/ScreenWindows.h"
#include "TolviPlatform/Apps.h"
#include "TolviPlatform/Displays.h"
#include "TolviPlatform/ImageCodec.h"
#include "TolviPlatform/UserSession.h"
#include "TolviScreen/Agent/AgentModels.h"
#include "TolviScreen/Protocol/ScreenPacket.h"

#include <mutex>

namespace tolvi {

/// An agent's view of the screen: still pictures and the app under a point, on request, one at a time.
class AgentScreen {
public:
    /// The stream's picture as it is now, without a private pixel; nothing when there is none.
    using Picture = std::function<std::optional<Image>()>;
    using Send = std::function<void(const ScreenPacket& packet)>;
    using Emit = std::function<void(const Json& message)>;
    using Log = std::function<void(std::string_view line)>;

    struct Ports {
        ImageCodec& images;
        Apps& apps;
        Displays& displays;
        ScreenWindows& windows;
    };

    AgentScreen(Ports ports, Picture picture) : ports_(ports), picture_(std::move(picture)) {}
    ~AgentScreen() { queue_.stop(); }

    /// Both return at once.
    void snapshot(const AgentSnapshot::Request& request, Send send, Log log);
    void hit(const AgentHit::Request& request, const Rect& content, Emit emit);

    /// The payload of a snapshot packet, from the largest picture and best quality that fit.
    static std::optional<Bytes> encode(ImageCodec& images, const Image& picture, const AgentSnapshot::Request& request);

private:
    Json appAt(Point point, const Rect& content);

    Ports ports_;
    Picture picture_;
    SerialQueue queue_{"io.tolvi.screen.agent"};
};

/// Tells when the person at the desktop uses it, at most once a quarter second, and not for the stream's own input.
/// The desktop says only how long it has been idle, and counts injected input too, so input just after the stream's own
/// is taken to be that.
class AgentLocalWatch {
public:
    using LastOwnPost = std::function<double()>;

    AgentLocalWatch(UserSession& session, LastOwnPost lastOwnPost, Task report);
    ~AgentLocalWatch() { queue_.stop(); }

    /// Whether the desktop tells its idle time.
    bool isAvailable() const { return isAvailable_; }

private:
    void poll();

    UserSession& session_;
    LastOwnPost lastOwnPost_;
    Task report_;
    bool isAvailable_ = false;
    LocalInputGate gate_;
    IdleInputPoll idle_;
    SerialQueue queue_{"io.tolvi.screen.local"};
    Timer timer_{queue_};
};

} // namespace tolvi
