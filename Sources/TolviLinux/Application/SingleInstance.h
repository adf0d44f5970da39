#pragma once

#include "TolviBase/System/Files.h"
#include "TolviBase/System/SerialQueue.h"

namespace tolvi {

/// Keeps the application to one process for each user. A later launch hands its files, or none, to the first through
/// a socket in the private folder.
class SingleInstance {
public:
    enum class Role { first, handedOver, failed };
    /// Runs on a thread of its own.
    using Handler = std::function<void(const std::vector<Path>& files)>;

    /// The files among a launcher's arguments, which are paths or URLs.
    static std::vector<Path> filesAmong(std::span<char* const> arguments);

    /// Whether a first instance is up and serving. It shows nothing for being asked.
    static bool answers();

    /// Waits a while for an instance that is just starting or ending.
    Role claim(const std::vector<Path>& files);
    /// For the first instance. Later launches wait until this is called.
    void serve(Handler handler);

private:
    std::optional<FileLock> lock_;
    FileDescriptor listener_;
    std::optional<ReadWatch> launches_;
    SerialQueue queue_{"io.tolvi.instance"};
};

} // namespace tolvi
