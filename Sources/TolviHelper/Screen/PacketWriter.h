#pragma once

#include "TolviBase/System/SerialQueue.h"
#include "TolviScreen/Video/ScreenEncoder.h"

#include <mutex>

namespace tolvi {

/// The only writer of a stream's output. Packets leave whole and in order, and no sender waits for the host. When the
/// host falls behind, video is dropped until a keyframe finds the backlog short again; nothing else ever is. Any thread
/// may call it.
class PacketWriter {
public:
    static constexpr std::size_t dropAboveBytes = 8 << 20;
    static constexpr std::size_t resumeBelowBytes = 2 << 20;

    /// `onError` runs once, on the writer's thread. Nothing is written after it.
    PacketWriter(int descriptor, Task onError);

    void send(const ScreenPacket& packet);
    /// A message that cannot be formed is dropped.
    void control(const Json& message);
    /// False when the frame was dropped. Its configuration then waits for the next frame that passes.
    [[nodiscard]] bool frame(ScreenEncoder::Output output);
    /// Whether a keyframe would pass now.
    bool hasRoom();

    /// Takes nothing more after `lastMessage`, and runs `done` on the writer's thread once all is out.
    void finish(const std::optional<Json>& lastMessage, Task done);

private:
    void enqueue(Bytes bytes);
    void write(const Bytes& bytes);

    int descriptor_;
    Task onError_;
    bool hasFailed_ = false; ///< The queue's.

    std::mutex mutex_;
    std::size_t pendingBytes_ = 0;
    bool isDropping_ = false;
    bool isFinished_ = false;
    std::optional<VideoConfig> unsentConfig_;

    SerialQueue queue_{"io.tolvi.screen.stdout"};
};

} // namespace tolvi
