#include "Support/Browsers.h"
#include "Support/FixtureWindow.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Text.h"

#include <thread>

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tolvi::test {
namespace {

/// Answers every request on the loopback with one page, until it ends.
class PageServer {
public:
    explicit PageServer(std::string page) : page_(std::move(page)) {
        sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t size = sizeof address;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            throw std::runtime_error("cannot serve a page");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~PageServer() {
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }

    std::string url(std::string_view path) const { return fmt::format("http://127.0.0.1:{}{}", port_, path); }

private:
    void serve() const {
        for (int client; (client = accept(listener_, nullptr, nullptr)) >= 0; close(client)) {
            // A browser opens connections ahead of its requests and may never send one on them.
            const timeval patience{.tv_sec = 1, .tv_usec = 0};
            setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
            std::array<char, 4096> request{};
            if (read(client, request.data(), request.size()) <= 0) continue;
            const std::string reply = fmt::format(
                "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}",
                page_.size(), page_);
            if (write(client, reply.data(), reply.size()) < 0) continue;
        }
    }

    std::string page_;
    int listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int port_ = 0;
    std::thread thread_;
};

TEST(BrowserVerbs, ListAndOpenTheBrowsersOfTheDesktopEntries) {
    Sandbox sandbox;
    sandbox.environment["XDG_DATA_DIRS"] = sandbox.path() / "system";
    const Path script = sandbox.write("browse", "#!/bin/sh\nprintf %s \"$1\" > \"$HOME/opened\"\n", 0755);
    sandbox.write(
        "system/applications/org.example.Web.desktop",
        "[Desktop Entry]\nType=Application\nName=Web\nMimeType=x-scheme-handler/https;x-scheme-handler/http;\n"
        "Exec=" +
            script.string() + " %u\n");

    const Json browsers = sandbox.helperReply({"browsers"});
    ASSERT_EQ(browsers.items().size(), 1U);
    EXPECT_EQ(browsers.items()[0]["id"], "org.example.Web");
    EXPECT_EQ(browsers.items()[0]["name"], "Web");

    const std::string url = "https://example.org/?a=$(x)&b='1'";
    EXPECT_EQ(sandbox.helper({"open-url", "file:///etc"}), (Result{2, "", "bad url\n"}));
    EXPECT_EQ(sandbox.helper({"open-url", url, "-x"}), (Result{2, "", "bad browser id\n"}));
    EXPECT_EQ(sandbox.helper({"open-url", url, "org.example.Other"}), (Result{1, "", "unknown browser\n"}));
    EXPECT_EQ(sandbox.helper({"open-url", url, "org.example.Web"}), Result{});
    EXPECT_TRUE(eventually([&] { return Files::read(sandbox.path() / "home/opened") == url; }));
}

TEST(BrowserVerbs, NameTheFrontBrowserBehindOtherApps) {
    Desktop desktop;
    EXPECT_EQ(desktop.helper({"browser-url"}).output, "{\"none\":true}\n");
    const FixtureWindow browser(desktop, {"--class", "Google-chrome"});
    const FixtureWindow other(desktop);
    // Whether its accessible frame, named as a normal window's, is on the bus yet does not matter here.
    EXPECT_EQ(desktop.helperReply({"browser-url"})["browser"], "chrome");
}

TEST(BrowserVerbs, TellTheAddressAndModeOfTheFrontWindowOfRealBrowsers) {
    Desktop desktop;
    const PageServer server("<html><head><title>Served page</title></head><body></body></html>");
    const std::string address = server.url("/served?q=1");
    Browser chromium(desktop, Browser::Kind::chromium, address, false, "0,0,600,400", "Served page");
    EXPECT_EQ(desktop.helperReply({"browser-url"}).text(),
              R"({"browser":"chromium","private":false,"url":")" + Text::replaced(address, "/", "\\/") + R"("})");

    chromium.openWindow(colourPage(desktop, "Secret page", "#ff00ff"), true, "100,100,600,400");
    EXPECT_EQ(desktop.helperReply({"browser-url"}).text(), R"({"browser":"chromium","private":true})");
    chromium.openWindow(colourPage(desktop, "Local page", "#0000ff"), false, "200,200,600,400");
    EXPECT_EQ(desktop.helperReply({"browser-url"}).text(), R"({"browser":"chromium","private":false})");

    const Browser firefox(desktop, Browser::Kind::firefox, colourPage(desktop, "Fox page", "#00ffff"), true, "");
    EXPECT_EQ(desktop.helperReply({"browser-url"}).text(), R"({"browser":"firefox","private":true})");
}

TEST(FrontmostWatch, FollowsTheFrontAppAndEndsWithItsParent) {
    Desktop desktop;
    FixtureWindow first(desktop);
    Program parent = desktop.start({"sh", "-c", "\"$0\" watch-frontmost & read _", Paths::program("TolviHelper")});
    EXPECT_EQ(parent.readJson()["pid"], first.program().pid());
    FixtureWindow second(desktop);
    EXPECT_EQ(parent.readJson()["pid"], second.program().pid());
    parent.closeInput();
    EXPECT_EQ(parent.readToEnd(), "");
}

} // namespace
} // namespace tolvi::test
