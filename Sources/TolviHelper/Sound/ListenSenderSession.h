#pragma once

#include "TolviBase/System/Subscription.h"
#include "TolviHelper/Sound/ListenWriter.h"
#include "TolviListen/Sound/ListenCoders.h"
#include "TolviListen/Sound/ListenFramer.h"
#include "TolviListen/Sound/ListenMuteRecord.h"
#include "TolviListen/Sound/ListenMuteState.h"
#include "TolviListen/Sound/ListenOptions.h"
#include "TolviPlatform/Platform.h"

#include <mutex>

namespace tolvi {

/// The `audio-stream` verb. Its state belongs to the main thread's queue, on which input and the lock watch post, but
/// for the sound itself: the framer, the encoder and the stream's sequence are taken under `soundMutex_` by whichever
/// thread hands sound over. It ends the process, so those threads never outlive it.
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
    void emit(const ListenFramer::FrameView& frame);
    void setMuted(bool on);
    void keep(const std::optional<ListenMuteState::Report>& remembered);
    void fatal(std::string_view code, const std::string& message);
    void shutdown(std::optional<std::string_view> reason, int status);

    const ListenStreamOptions options_;
    Platform& platform_;
    SerialQueue queue_;
    ListenWriter writer_;
    std::mutex soundMutex_;
    std::optional<ListenEncoder> encoder_; ///< Made before any sound comes.
    ListenFramer framer_{ListenProtocol::frameSamples, ListenProtocol::sampleRate};
    ListenFrameQueue frames_{ListenProtocol::sampleRate};
    std::uint32_t seq_ = 0;
    std::optional<ListenMuteState> mute_; ///< The tone has none.
    std::optional<ListenMuteRecord> record_;
    bool isStreaming_ = false; ///< Under `soundMutex_`.
    bool isClosing_ = false;
    Timer toneTimer_{queue_};

    // Starting these can take long, and a stop must not wait for it.
    Subscription lockWatch_;
    Subscription capture_;
    SerialQueue setupQueue_{"io.tolvi.listen.setup"};
    SerialQueue inputQueue_{"io.tolvi.listen.stdin"};
};

} // namespace tolvi
