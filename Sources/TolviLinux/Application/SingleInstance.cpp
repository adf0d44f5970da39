#include "TolviLinux/Application/SingleInstance.h"

#include "TolviBase/System/LineReader.h"
#include "TolviBase/System/UnixSocket.h"
#include "TolviBase/Values/Text.h"
#include "TolviBase/Values/Url.h"

// A launch sends one line, its percent-encoded paths with a blank after each, and gets an empty line back. So does
// a probe, whose line is no such list.

namespace tolvi {
namespace {

constexpr Seconds claimTimeout = 15s;
constexpr Seconds readTimeout = 2s;
constexpr std::size_t longestLine = 4 << 20;
constexpr std::string_view probe = "?";
constexpr std::string_view socketName = "application.socket";

bool exchange(const Path& socket, std::string_view line, Deadline deadline) {
    const FileDescriptor connection = UnixSocket::connect(socket);
    return connection && writeLine(connection.get(), line) && LineReader(connection.get(), 1).next(deadline);
}

bool handOver(const Path& socket, const std::vector<Path>& files, Deadline deadline) {
    std::string line;
    for (const Path& file : files) line += Url::percentEncoded(file.string(), "/") + ' ';
    return exchange(socket, line, deadline);
}

std::vector<Path> filesOf(std::string_view line) {
    std::vector<Path> files;
    for (const std::string_view word : Text::split(line, ' ')) {
        if (const auto path = Url::percentDecoded(word); path && !path->empty()) files.emplace_back(*path);
    }
    return files;
}

} // namespace

std::vector<Path> SingleInstance::filesAmong(std::span<char* const> arguments) {
    constexpr std::string_view fileScheme = "file://";
    std::vector<Path> files;
    for (const std::string_view argument : arguments) {
        if (argument.starts_with("file:///")) {
            if (const auto path = Url::percentDecoded(argument.substr(fileScheme.size()))) files.emplace_back(*path);
        } else if (!argument.empty() && !Text::includes(argument, "://")) {
            std::error_code ignored;
            files.push_back(std::filesystem::absolute(argument, ignored));
        }
    }
    return files;
}

bool SingleInstance::answers() {
    const auto folder = ThisProcess::privateFolder();
    return folder && exchange(*folder / socketName, probe, Deadline(readTimeout));
}

SingleInstance::Role SingleInstance::claim(const std::vector<Path>& files) {
    const auto folder = ThisProcess::privateFolder();
    if (!folder) return Role::failed;
    const Path socket = *folder / socketName;
    for (const Deadline deadline(claimTimeout); !deadline.hasPassed(); sleepFor(50ms)) {
        lock_ = FileLock::take(*folder / "application.lock");
        if (lock_) {
            listener_ = UnixSocket::listen(socket);
            return listener_ ? Role::first : Role::failed;
        }
        if (handOver(socket, files, deadline)) return Role::handedOver;
    }
    return Role::failed;
}

void SingleInstance::serve(Handler handler) {
    launches_.emplace(queue_, listener_.get(), [this, launched = std::move(handler)] {
        while (const FileDescriptor connection = UnixSocket::accept(listener_.get())) {
            const auto line = LineReader(connection.get(), longestLine).next(Deadline(readTimeout));
            if (line && writeLine(connection.get(), "") && line != probe) launched(filesOf(*line));
        }
    });
}

} // namespace tolvi
