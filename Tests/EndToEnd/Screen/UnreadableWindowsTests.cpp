#include "Support/StreamClient.h"
#include "TolviBase/System/Files.h"
#include "TolviCore/Status.h"
#include "TolviScreen/Input/InputRecord.h"

#include <gmock/gmock.h>

namespace tolvi::test {
namespace {

/// An authority file with one cookie for the local host, which the server then asks of every client.
std::string authority() {
    const auto field = [](std::string_view text) {
        std::string out{static_cast<char>(text.size() >> 8), static_cast<char>(text.size() & 0xFF)};
        return out.append(text);
    };
    constexpr std::string_view cookie = "0123456789abcdef";
    return std::string{'\x01', '\x00'} + field("localhost") + field("0") + field("MIT-MAGIC-COOKIE-1") + field(cookie);
}

// Without a display, or with a server that will not have it, the stream cannot list the windows. It must not die of
// that: an unreadable list protects every window, so a press is refused and the stream goes on.
TEST(UnreadableWindows, AStreamThatCannotListTheWindowsRefusesInputAndLivesOn) {
    Sandbox sandbox;
    const Path cookies = sandbox.path() / "server-cookies";
    ASSERT_TRUE(Files::write(cookies, authority(), 0600));
    const std::string refusing = ":" + sandbox
                                           .serve({"Xvfb", "-displayfd", "1", "-auth", cookies.string(), "-screen", "0",
                                                   "640x480x24", "-nolisten", "tcp", "-noreset"})
                                           .readLine();
    ASSERT_NE(sandbox.run({"xdpyinfo", "-display", refusing}).status, 0) << "the server let a client in";

    for (const std::optional<std::string>& display : {std::optional(refusing), std::optional<std::string>()}) {
        const std::string name = display.value_or("no display");
        if (display) sandbox.environment["DISPLAY"] = *display;
        StreamClient stream(sandbox, {"--input", "log", "--source", "synthetic", "--fps", "5"});
        const InputRecord press{
            .kind = InputKind::pointer, .phase = InputPhase::down, .buttons = 1, .u = 100, .v = 100};
        EXPECT_EQ(stream.verdictOf(press)["refused"], "protected") << name;
        // Asked again: the list's thread is still there.
        EXPECT_EQ(stream.verdictOf(press)["refused"], "protected") << name;
        EXPECT_EQ(stream.finish(), Status::done) << name;
    }
}

} // namespace
} // namespace tolvi::test
