#pragma once

#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/System/SerialQueue.h"
#include "TolviListen/Protocol/ListenAudio.h"

#include <atomic>
#include <mutex>

namespace tolvi {

/// The only writer of the sound stream, called from any thread. Packets leave in the order of the calls and no sender
/// waits: when the host falls behind, audio is dropped, and nothing else ever is.
class ListenWriter {
public:
    static constexpr int maxBacklog = 32;

    /// `onError` runs on the writer's thread.
    ListenWriter(int descriptor, Task onError)
        : descriptor_(descriptor), immediate_(descriptor), onError_(std::move(onError)) {}

    void send(const ListenPacket& packet) {
        const std::scoped_lock lock(mutex_);
        sendLocked(packet.encoded());
    }

    void control(const Json& message) {
        if (const auto packet = ListenPacket::control(message)) send(*packet);
    }

    /// Marks the first record that passes after some were dropped.
    void audio(ListenAudio record) {
        const std::scoped_lock lock(mutex_);
        record.discontinuity = std::exchange(isDropping_, backlog_ >= maxBacklog);
        if (!isDropping_) sendLocked(record.encoded());
    }

    /// Takes nothing more, and runs `done` on the writer's thread once all is out.
    void finish(Task done) {
        const std::scoped_lock lock(mutex_);
        isFinished_ = true;
        queue_.async([this, done = std::move(done)] {
            immediate_.restore();
            done();
        });
    }

private:
    /// A packet that nothing waits ahead of goes out from the caller's thread, as far as the host has room for it, and
    /// the writer's thread takes the rest.
    void sendLocked(Bytes bytes) {
        if (isFinished_) return;
        std::size_t written = 0;
        if (backlog_ == 0) {
            const auto taken = immediate_.write(bytes);
            if (!taken) return queue_.async([this] { onError_(); });
            if (*taken == bytes.size()) return;
            written = *taken;
        }
        ++backlog_;
        queue_.async([this, bytes = std::move(bytes), written] {
            if (!writeAll(descriptor_, ByteView(bytes).subspan(written))) onError_();
            --backlog_;
        });
    }

    std::mutex mutex_;
    int descriptor_;
    ImmediateOutput immediate_;
    Task onError_;
    std::atomic<int> backlog_ = 0;
    bool isDropping_ = false;
    bool isFinished_ = false;
    SerialQueue queue_{"io.tolvi.listen.stdout"};
};

} // namespace tolvi
