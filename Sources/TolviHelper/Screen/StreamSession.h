#pragma once

#include "TolviHelper/Screen/AgentScreen.h"
#include "TolviHelper/Screen/ExtendedDisplay.h"
#include "TolviHelper/Screen/FrameRoad.h"
#include "TolviHelper/Screen/ScreenInput.h"
#include "TolviHelper/Screen/ScreenWindows.h"
#include "TolviHelper/Screen/StreamFailure.h"
#include "TolviHelper/Screen/SystemWatch.h"
#include "TolviPlatform/Platform.h"

#include <atomic>
#include <exception>
#include <future>

namespace tolvi {

/// One `screen-stream` process: it makes the pieces of the stream, routes the host's packets to them, and ends it all.
///
/// The main thread runs the start sequence and then only waits for the end, so that it can always undo what the stream
/// did, even when the capture or the host is stuck. The capture opens on the capture queue while the encoder is made,
/// so the source belongs to that queue once it is found, and the road and the sizes from the announcement on. Standard
/// input is read on a thread of its own.
class StreamSession {
public:
    StreamSession(ScreenStreamArgs args, Platform& platform);

    /// Ends the process, with the session still in place for the threads that use it.
    [[noreturn]] void run();

private:
    struct Ending {
        int status = Status::done;
        std::optional<Json> lastMessage;
        std::string logLine;
    };

    // StreamSession.cpp: the start and the end.
    void start();
    void startInput();
    void startAgent();
    void openSource(PixelSize size);
    void startCapture(std::int64_t fps);
    void handleAgentRequest(const Json& message);
    std::optional<std::string_view> extendDesktop();
    void findSource();
    EncoderSettings encoderSettings() const;
    Json readyMessage(const EncoderSettings& settings, std::optional<std::string_view> modeNote) const;
    void guarded(const Task& work);
    /// From any thread. The first call decides how the process ends.
    void stop(Ending ending);
    void stopLocked();
    void fail(const StreamFailure& failure);
    /// Every way out comes through here, signals too. It runs once, and is over within 1.5 s whatever the input, the
    /// focused app or the capture does.
    void undo();

    // StreamControl.cpp: what the host sends.
    void readHost();
    void handlePacket(const ScreenPacket& packet);
    void handleVideoControl(const Json& message);
    void handleInput(const ScreenPacket& packet);
    void resize(PixelSize client, std::optional<DisplaySize> size);

    const ScreenStreamArgs args_;
    Platform& platform_;
    std::atomic<bool> isStopping_ = false;
    std::atomic<bool> isUndone_ = false; ///< The main queue's.
    SerialQueue main_;
    PacketWriter writer_;
    ScreenWindows windows_;
    std::optional<SystemWatch> systemWatch_;

    SerialQueue captureQueue_;
    std::future<void> captureThread_;
    DisplayId displayId_ = 0;
    std::optional<ExtendedDisplay> extension_;
    std::unique_ptr<PictureSource> source_;
    std::exception_ptr openFailure_;
    PixelSize sourcePixels_;
    std::optional<FrameRoad> road_; ///< An agent gets no video.
    std::optional<ScreenInput> input_;
    std::optional<AgentScreen> agent_;
    std::optional<AgentLocalWatch> localWatch_;
};

} // namespace tolvi
