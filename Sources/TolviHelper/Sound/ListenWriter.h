#pragma once

#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/System/SerialQueue.h"
#include "TolviListen/Protocol/ListenAudio.h"

#include <atomic>

namespace tolvi {

/// The only writer of the sound stream, called from one queue. Packets leave in order and no sender waits: when the
/// host falls behind, audio is dropped, and nothing else ever is.
class ListenWriter {
public:
    static constexpr int maxBacklog = 32;

    /// `onError` runs on the writer's thread.
    ListenWriter(int descriptor, Task onError) : descriptor_(descriptor), onError_(std::move(onError)) {}

    void send(const ListenPacket& packet) {
        if (isFinished_) return;
        ++backlog_;
        queue_.async([this, bytes = packet.encoded()] {
            if (!writeAll(descriptor_, bytes)) onError_();
            --backlog_;
        });
    }

    void control(const Json& message) {
        if (const auto packet = ListenPacket::control(message)) send(*packet);
    }

    /// Marks the first record that passes after some were dropped.
    void audio(ListenAudio record) {
        record.discontinuity = std::exchange(isDropping_, backlog_ >= maxBacklog);
        if (!isDropping_) send(record.packet());
    }

    /// Takes nothing more, and runs `done` on the writer's thread once all is out.
    void finish(Task done) {
        isFinished_ = true;
        queue_.async(std::move(done));
    }

private:
    int descriptor_;
    Task onError_;
    std::atomic<int> backlog_ = 0;
    bool isDropping_ = false;
    bool isFinished_ = false;
    SerialQueue queue_{"io.tolvi.listen.stdout"};
};

} // namespace tolvi
