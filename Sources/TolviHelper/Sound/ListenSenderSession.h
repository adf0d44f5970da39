#pragma once

#include "TolviBase/System/Subscription.h"
#include "TolviHelper/Sound/ListenWriter.h"
#include "TolviListen/Sound/ListenCoders.h"
#include "TolviListen/Sound/ListenFramer.h"
#include "TolviListen/Sound/ListenMuteRecord.h"
#include "TolviListen/Sound/ListenMuteState.h"
#include "TolviListen/Sound/ListenOptions.h"
#include "TolviPlatform/Platform.h"

namespace tolvi {

/// The `audio-stream` verb. All its state belongs to the main thread's queue; input, capture and the lock watch only
/// post to it. It ends the process, so those threads never outlive it.
class ListenSenderSession {
public:
    ListenSenderSession(ListenStreamOptions options, Platform& platform);

    [[noreturn]] void run();

private:
    void start();
    void watchLockAndSleep();
    void readStdin();
    void handle(const ListenPacket& packet);
    void startTone();
    void startCapture();
    void ready(std::string_view source);
    void emit(const ListenFramer::Frame& frame);
    void setMuted(bool on);
    void keep(const std::optional<ListenMuteState::Report>& remembered);
    void fatal(std::string_view code, const std::string& message);
    void shutdown(std::optional<std::string_view> reason, int status);

    const ListenStreamOptions options_;
    Platform& platform_;
    SerialQueue queue_;
    ListenWriter writer_;
    std::optional<ListenEncoder> encoder_;
    ListenFramer framer_{ListenProtocol::frameSamples, ListenProtocol::sampleRate};
    ListenFrameQueue frames_{ListenProtocol::sampleRate};
    std::uint32_t seq_ = 0;
    std::optional<ListenMuteState> mute_; ///< The tone has none.
    std::optional<ListenMuteRecord> record_;
    bool isStreaming_ = false;
    bool isClosing_ = false;
    Timer toneTimer_{queue_};

    // Starting these can take long, and a stop must not wait for it.
    Subscription lockWatch_;
    Subscription capture_;
    SerialQueue setupQueue_{"io.tolvi.listen.setup"};
    SerialQueue inputQueue_{"io.tolvi.listen.stdin"};
};

} // namespace tolvi
