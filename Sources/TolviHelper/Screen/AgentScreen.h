#pragma once

#include "TolviBase/System/SerialQueue.h"
#include "TolviHelper/Screen/ScreenWindows.h"
#include "TolviPlatform/Apps.h"
#include "TolviPlatform/Displays.h"
#include "TolviPlatform/ImageCodec.h"
#include "TolviPlatform/UserSession.h"
#include "TolviScreen/Agent/AgentModels.h"
#include "TolviScreen/Protocol/ScreenPacket.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace tolvi {

/// An agent's view of the screen: still pictures of the latest captured frame and the app under a point, on request,
/// one at a time.
class AgentScreen {
public:
    using Send = std::function<void(const ScreenPacket& packet)>;
    using Emit = std::function<void(const Json& message)>;
    using Log = std::function<void(std::string_view line)>;

    struct Ports {
        ImageCodec& images;
        Apps& apps;
        Displays& displays;
        ScreenWindows& windows;
    };

    explicit AgentScreen(Ports ports) : ports_(ports) {}
    ~AgentScreen() { queue_.stop(); }

    /// A complete frame of the capture, which has passed the privacy filter. From any thread.
    void keep(Image frame);

    /// Both return at once. A snapshot waits a little for the first frame.
    void snapshot(const AgentSnapshot::Request& request, Send send, Log log);
    void hit(const AgentHit::Request& request, const Rect& content, Emit emit);

    /// The payload of a snapshot packet, from the largest picture and best quality that fit.
    static std::optional<Bytes> encode(ImageCodec& images, const Image& picture, const AgentSnapshot::Request& request);

private:
    Json appAt(Point point, const Rect& content);

    std::shared_ptr<const Image> latestWithin(Seconds wait);

    Ports ports_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::shared_ptr<const Image> latest_; ///< Guarded by `mutex_`.
    SerialQueue queue_{"io.tolvi.screen.agent"};
};

/// Tells when the person at the desktop uses it, at most once a quarter second, and not for the stream's own input.
///
/// The desktop tells of each use of its keyboard and pointer as it happens. Where it cannot, the watch asks how long it
/// has been idle; that counts injected input too, so input just after the stream's own is taken to be that.
class AgentLocalWatch {
public:
    using LastOwnPost = std::function<double()>;

    AgentLocalWatch(UserSession& session, LastOwnPost lastOwnPost, Task report);
    ~AgentLocalWatch() { queue_.stop(); }

    /// Whether the desktop tells of its use or its idle time.
    bool isAvailable() const { return isAvailable_; }

private:
    void seen(const LocalInput& input);
    void poll();

    UserSession& session_;
    LastOwnPost lastOwnPost_;
    Task report_;
    bool isAvailable_ = false;
    LocalInputGate gate_;
    IdleInputPoll idle_;
    SerialQueue queue_{"io.tolvi.screen.local"};
    Timer timer_{queue_};
    Subscription events_; ///< Empty where only the idle time can be had. Hands them to the queue.
};

} // namespace tolvi
