#include "TolviLinux/Application/LinuxDrivers.h"

#include "TolviBase/System/ChildProcess.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Collections.h"
#include "TolviBase/Values/Encoding.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"
#include "TolviLinux/Xdg.h"

#include <QTimer>
#include <unistd.h>

namespace tolvi {

Path UserMicInstallation::installedPath() {
    return Xdg::dataFolders().front() / "tolvi/TolviMic.driver";
}

std::optional<std::uint32_t> UserMicInstallation::foreignPortHolder() {
    // As the plug-in reads them: TOLVI_MIC_PORT names another port, and the sockets that get what the host sends to
    // 127.0.0.1 are those bound to it or to the unspecified address, in IPv4 or IPv6, each word in host order.
    constexpr std::uint16_t usualPort = 47831;
    constexpr std::string_view heard[] = {"0100007F", "00000000", "0000000000000000FFFF00000100007F",
                                          "0000000000000000FFFF000000000000", "00000000000000000000000000000000"};
    const auto asked = parseDigits<std::uint16_t>(ThisProcess::variable("TOLVI_MIC_PORT").value_or(""));
    const std::uint16_t port = asked && *asked != 0 ? *asked : usualPort;
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        const std::string content = Files::read(table).value_or("");
        for (const std::string_view line : Text::split(content, '\n')) {
            std::vector<std::string_view> words;
            for (const std::string_view word : Text::split(line, ' ')) {
                if (!word.empty()) words.push_back(word);
            }
            // "sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid ..."
            const std::size_t colon = words.size() > 7 ? words[1].find(':') : std::string_view::npos;
            if (colon == std::string_view::npos) continue;
            const auto localPort = Hex::decode(words[1].substr(colon + 1));
            const auto user = parseDigits<std::uint32_t>(words[7]);
            if (localPort && *localPort == Bytes{std::uint8_t(port >> 8), std::uint8_t(port & 0xFF)} && user &&
                *user != geteuid() && contains(heard, words[1].substr(0, colon))) {
                return user;
            }
        }
    }
    return std::nullopt;
}

MicInstallation::Result UserMicInstallation::runScript(const Path& script, const Words& arguments, const std::string&) {
    Words words{"/bin/bash", script};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const auto result = ChildProcess::run({.words = words}, Deadline(2min));
    if (!result) return {};
    if (result->status == 0) return {Result::Status::done};
    return {Result::Status::failed, Text::trimmed(result->errors)};
}

void NoCameraExtensions::submit(Change, std::string_view, Observer observer) {
    QTimer::singleShot(
        0, [failed = std::move(observer.failed)] { failed(Failure::other, "This system has no camera extensions."); });
}

void NoCameraExtensions::find(std::string_view, std::function<void(const std::vector<Properties>&)> found) {
    QTimer::singleShot(0, [report = std::move(found)] { report({}); });
}

} // namespace tolvi
