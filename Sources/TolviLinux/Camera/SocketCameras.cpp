#include "TolviLinux/Camera/SocketCameras.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/System/SerialQueue.h"
#include "TolviBase/System/UnixSocket.h"
#include "TolviBase/Values/Text.h"

#include <array>
#include <atomic>

#include <fmt/core.h>
#include <poll.h>
#include <sys/socket.h>

namespace tolvi {
namespace {

/// Enough to ride out a consumer's hiccup, and at most a tenth of a second of delay.
constexpr std::size_t queueCapacity = 3;
constexpr Seconds flushTimeout = 250ms;

std::optional<Path> findSocket(std::string_view uid) {
    const auto folder = ThisProcess::privateFolder();
    if (!folder) return std::nullopt;
    const std::string wanted = Text::uppercased(uid);
    for (const Path& path : Files::list(*folder)) {
        if (Text::uppercased(path.filename().native()) == wanted && UnixSocket::hasServer(path)) return path;
    }
    return std::nullopt;
}

/// A thread of its own writes the pictures, each whole, however slowly the consumer reads.
class Y4mStream final : public CameraStream {
public:
    Y4mStream(FileDescriptor socket, const Format& format) : socket_(std::move(socket)) {
        pictures_.fill(YuvImage::blank(format.width, format.height));
        // As much of a picture as the system allows, for fewer hand-overs to the consumer.
        const int bufferBytes = format.width * format.height;
        setsockopt(socket_.get(), SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof bufferBytes);
    }

    ~Y4mStream() override {
        static_cast<void>(pollUntil(flushTimeout, 2ms, [this] { return written_ == enqueued_; }));
        // This also ends a write that is waiting.
        shutdown(socket_.get(), SHUT_RDWR);
    }

    void enqueue(const std::function<void(YuvImage&)>& render) override {
        if (enqueued_ - written_ == queueCapacity) return;
        YuvImage& picture = pictures_[enqueued_ % queueCapacity];
        render(picture);
        ++enqueued_;
        writer_.async([this, &picture] {
            for (const ByteView part :
                 std::array<ByteView, 4>{asBytes("FRAME\n"), picture.luma, picture.cb, picture.cr}) {
                if (!writeAll(socket_.get(), part)) break;
            }
            ++written_;
        });
    }

    bool isConnected() override {
        pollfd hangUp{.fd = socket_.get()};
        return poll(&hangUp, 1, 0) <= 0;
    }

private:
    FileDescriptor socket_;
    std::array<YuvImage, queueCapacity> pictures_;
    std::size_t enqueued_ = 0;
    std::atomic<std::size_t> written_ = 0;
    SerialQueue writer_{"io.tolvi.camera.writer"};
};

} // namespace

bool SocketCameras::has(std::string_view uid) {
    return findSocket(uid).has_value();
}

std::unique_ptr<CameraStream> SocketCameras::start(std::string_view uid, const CameraStream::Format& format) {
    ignoreBrokenPipes();
    const auto path = findSocket(uid);
    FileDescriptor socket = path ? UnixSocket::connect(*path) : FileDescriptor();
    const std::string header = fmt::format("YUV4MPEG2 W{} H{} F{}:1 Ip A1:1 C420mpeg2 XCOLORRANGE=LIMITED\n",
                                           format.width, format.height, format.fps);
    if (!socket || !UnixSocket::sendNow(socket.get(), header)) return nullptr;
    return std::make_unique<Y4mStream>(std::move(socket), format);
}

} // namespace tolvi
