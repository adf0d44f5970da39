#include "TolviHelper/Screen/PacketWriter.h"

#include "TolviBase/System/FileDescriptor.h"

namespace tolvi {

PacketWriter::PacketWriter(int descriptor, Task onError) : descriptor_(descriptor), onError_(std::move(onError)) {}

void PacketWriter::send(const ScreenPacket& packet) {
    Bytes bytes = packet.encoded();
    const std::scoped_lock lock(mutex_);
    enqueue(std::move(bytes));
}

void PacketWriter::control(const Json& message) {
    if (const auto packet = ScreenPacket::control(message)) send(*packet);
}

bool PacketWriter::frame(ScreenEncoder::Output output) {
    const std::scoped_lock lock(mutex_);
    if (output.config) unsentConfig_ = std::move(output.config);
    isDropping_ = isDropping_ ? !output.keyframe || pendingBytes_ >= resumeBelowBytes : pendingBytes_ > dropAboveBytes;
    if (isDropping_) return false;
    if (const auto config = std::exchange(unsentConfig_, std::nullopt)) enqueue(config->packet().encoded());
    enqueue(std::move(output.packet));
    return true;
}

bool PacketWriter::hasRoom() {
    const std::scoped_lock lock(mutex_);
    return isDropping_ ? pendingBytes_ < resumeBelowBytes : pendingBytes_ <= dropAboveBytes;
}

void PacketWriter::finish(const std::optional<Json>& lastMessage, Task done) {
    const auto packet = lastMessage ? ScreenPacket::control(*lastMessage) : std::nullopt;
    const std::scoped_lock lock(mutex_);
    if (packet) enqueue(packet->encoded());
    isFinished_ = true;
    queue_.async(std::move(done));
}

void PacketWriter::enqueue(Bytes bytes) {
    if (isFinished_) return;
    pendingBytes_ += bytes.size();
    queue_.async([this, bytes = std::move(bytes)] { write(bytes); });
}

void PacketWriter::write(const Bytes& bytes) {
    if (!hasFailed_ && !writeAll(descriptor_, bytes)) {
        hasFailed_ = true;
        onError_();
    }
    const std::scoped_lock lock(mutex_);
    pendingBytes_ -= bytes.size();
}

} // namespace tolvi
