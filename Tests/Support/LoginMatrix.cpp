#include "Support/LoginMatrix.h"

#include "Support/StreamClient.h"
#include "Support/ToolkitFields.h"
#include "Support/Waiting.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/Text.h"

#include <csignal>

#include <fmt/core.h>
#include <gtest/gtest.h>

namespace tolvi::test {
namespace {

constexpr int width = 1280;
constexpr int height = 800;
constexpr Seconds typingPace = 100ms;

class ToolkitLogin final : public LoginWindow {
public:
    ToolkitLogin(Desktop& desktop, const std::string& toolkit) : fields_(desktop, toolkit) {}
    void focus(std::string_view field) override { fields_.focus(field); }
    std::string content(std::string_view field) override { return fields_.content(field); }

private:
    ToolkitFields fields_;
};

/// The registry as the accessibility bus names it, asked through a program we did not write.
class Registry {
public:
    explicit Registry(Desktop& desktop) : desktop_(desktop) {
        const std::string reply =
            desktop.output({"busctl", "--user", "call", "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"});
        const auto first = reply.find('"');
        const auto last = reply.rfind('"');
        if (first == std::string::npos || last <= first) throw std::runtime_error("no accessibility bus: " + reply);
        address_ = reply.substr(first + 1, last - first - 1);
    }

    std::optional<pid_t> pid() const {
        const Result reply =
            desktop_.run({"busctl", "--address=" + address_, "call", "org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus", "GetConnectionUnixProcessID", "s", "org.a11y.atspi.Registry"});
        const std::string answer = Text::trimmed(reply.output);
        const auto words = Text::split(answer, ' ');
        if (reply.status != 0 || words.size() != 2) return std::nullopt;
        return parseDigits<pid_t>(words[1]);
    }
    /// One that is not `other`.
    pid_t await(std::optional<pid_t> other = std::nullopt) const {
        std::optional<pid_t> found;
        if (!eventually([&] { return (found = pid()) && found != other; }))
            throw std::runtime_error("the registry did not start");
        return *found;
    }
    /// A question to the registry, which the bus answers by starting one where none runs.
    void ask() const {
        desktop_.output({"busctl", "--address=" + address_, "call", "org.a11y.atspi.Registry",
                         "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible", "GetChildren"});
    }

private:
    Desktop& desktop_;
    std::string address_;
};

/// Input is applied in order and a plain move always passes, so once the pointer is where the last move took it, all
/// before it was applied.
class Applied {
public:
    Applied(Desktop& desktop, StreamClient& stream) : desktop_(desktop), stream_(stream) {}
    void await() {
        const int x = 20 + (moves_++ % 2);
        stream_.input({{.kind = InputKind::pointer,
                        .phase = InputPhase::move,
                        .u = InputRecord::unit((x + 0.5) / width),
                        .v = InputRecord::unit(12.5 / height)}});
        ASSERT_TRUE(eventually([&] {
            return desktop_.output({"xdotool", "getmouselocation"}).starts_with(fmt::format("x:{} y:12 ", x));
        }));
    }

private:
    Desktop& desktop_;
    StreamClient& stream_;
    int moves_ = 0;
};

std::vector<InputRecord> phoneTyping(const std::string& text) {
    std::vector<InputRecord> records = InputRecord::text(text, 0);
    for (const InputPhase phase : {InputPhase::down, InputPhase::up})
        records.push_back({.kind = InputKind::key, .phase = phase, .a = 0x04});
    return records;
}

const char* nameOf(RegistryFault fault) {
    switch (fault) {
    case RegistryFault::none: return "answering";
    case RegistryFault::stopped: return "stopped";
    case RegistryFault::reborn: return "reborn";
    }
    return "?";
}

} // namespace

std::vector<LoginRow> toolkitLoginRows() {
    std::vector<LoginRow> rows;
    for (const std::string toolkit : {"gtk3", "gtk4", "qt5", "qt6"}) {
        rows.push_back({toolkit,
                        [toolkit](Desktop& desktop) { return std::make_unique<ToolkitLogin>(desktop, toolkit); },
                        {"text", "area"}});
    }
    return rows;
}

void checkLogin(const LoginRow& row, RegistryFault fault) {
    const std::string where = row.name + ", registry " + nameOf(fault);
    Desktop desktop(width, height);
    const std::unique_ptr<LoginWindow> window = row.open(desktop);
    const Registry registry(desktop);
    // The programs that joined the bus have started it.
    const pid_t first = registry.await();
    StreamClient stream(desktop, {"--source", "synthetic", "--fps", "5"});
    Applied applied(desktop, stream);

    // From a text field, whose focus is known not to be secure: a focus not known before it, as a browser's page is
    // until it shows, is secure too, and would pass for the password field's. The watch of secure input tells of each
    // change in its own time, after the focus's own news, so what it tells last is awaited.
    const auto isSecureNow = [&](bool isSecure) {
        return eventually([&] {
            stream.catchUp();
            const auto last = std::ranges::find(stream.messages.rbegin(), stream.messages.rend(), Json("helper.secure"),
                                                [](const Json& message) { return message["t"]; });
            return last != stream.messages.rend() && (*last)["on"] == isSecure;
        });
    };
    window->focus(row.textFields.front());
    while (stream.nextMessage("helper.focus")["editable"] != true) {
    }
    ASSERT_TRUE(isSecureNow(false)) << where << ", in a text field";
    window->focus(row.passwordField);
    ASSERT_TRUE(isSecureNow(true)) << where << ", in the password field";
    const std::size_t secureFrom = stream.messages.size();
    if (fault == RegistryFault::stopped) ::kill(first, SIGSTOP);
    if (fault == RegistryFault::reborn) {
        ::kill(first, SIGKILL);
        ASSERT_TRUE(eventually([&] { return registry.pid() != first; })) << where;
        registry.ask();
        registry.await(first);
    }
    // A registry that fails was seen to mislead the first questions after it failed, and some later ones: so several
    // rounds, each applied before the next, and a stopped one stays so for three seconds of them, as a stalled one
    // does.
    const Deadline stall(fault == RegistryFault::stopped ? 3s : 0s);
    for (int round = 0; round < 3 || !stall.hasPassed(); ++round) {
        stream.input(phoneTyping("phone"));
        applied.await();
        // At a person's pace, which the stream's rate limit lets through.
        sleepFor(typingPace);
    }
    // Refused as a password field's; a browser that waits on a stopped registry may not answer at all, and its focus is
    // then not known, which refuses too.
    const int refusal = desktop.helper({"type-text", R"({"text":"verb"})"}).status;
    EXPECT_TRUE(refusal == 4 || (refusal == 5 && fault == RegistryFault::stopped)) << where << ": " << refusal;
    EXPECT_EQ(window->content(row.passwordField), "") << where;
    stream.catchUp();
    for (std::size_t i = secureFrom; i < stream.messages.size(); ++i) {
        if (stream.messages[i]["t"] == "helper.secure") {
            EXPECT_EQ(stream.messages[i]["on"], true) << where << ", while the password field has the focus";
        }
    }

    // A stalled registry stalls the keys of the browsers, whose toolkit tells it of each before it takes it: a person
    // moves through their fields again only once it goes on.
    if (fault == RegistryFault::stopped) ::kill(first, SIGCONT);
    for (const std::string& field : row.textFields) {
        window->focus(field);
        stream.input(InputRecord::text("phone", 0));
        EXPECT_TRUE(eventually([&] { return window->content(field) == "phone"; }))
            << where << ", " << field << ": " << window->content(field);
        EXPECT_EQ(desktop.helper({"type-text", R"({"text":" and verb"})"}), Result{}) << where << ", " << field;
        // A toolkit can answer the window's ping before it has handled the keys before it (GTK 4 under load), so the
        // text is awaited before the focus moves on.
        EXPECT_TRUE(eventually([&] { return window->content(field) == "phone and verb"; }))
            << where << ", " << field << ": " << window->content(field);
    }
}

} // namespace tolvi::test
