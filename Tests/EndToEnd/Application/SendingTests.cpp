#include "Support/RunningApplication.h"
#include "TolviBase/Values/Crypto.h"
#include "TolviBase/Values/Encoding.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

namespace tolvi::test {
namespace {

using testing::IsEmpty;

const std::string outbox = "POST /api/drop/outbox";
const std::string sent = "Sent to your phone. Open Tolvi there to save it";

TEST(ApplicationSending, FilesArriveWholeByDropPickerAndDesktopEntry) {
    RunningApplication app;
    const Bytes content = Crypto::randomBytes(200'000);
    const Path file = app.desktop.write("home/a b+é.bin", asText(content));
    const auto expectUpload = [&](std::size_t count) {
        const StandInHost::Request upload = app.awaitRequest(outbox, count);
        EXPECT_EQ(upload.url, "/api/drop/outbox?name=a%20b%2B%C3%A9.bin&size=200000");
        EXPECT_EQ(upload.sha256, Hex::encode(Crypto::sha256(content)));
    };

    // With the launch itself, before there is a host.
    app.launch(app.copyBundle(app.home() / "it's $5 \"off\"/Tolvi.app"), {file});
    expectUpload(1);
    app.desktop.output({"gio", "launch", app.home() / ".local/share/applications/io.tolvi.host.desktop", file});
    expectUpload(2);

    Program source = app.desktop.start({Paths::fixture("DragSource"), file});
    const auto dropAfter = [&](const std::function<void()>& aim) {
        app.pointAt("Files");
        app.desktop.output({"xdotool", "mousedown", "1"});
        while (source.readLine() != "dragging") {
        }
        // A source learns of its target only as the pointer moves.
        EXPECT_TRUE(eventually([&] {
            aim();
            app.desktop.output({"xdotool", "mousemove_relative", "1", "1"});
            return source.hasOutput(100ms) && source.readLine() == "accepted";
        }));
        app.desktop.output({"xdotool", "mouseup", "1"});
    };
    dropAfter([&] { app.pointAt(app.statusItem, app.statusItem); });
    expectUpload(3);

    const std::string picker = "Choose files to send to your phone";
    app.openPopover();
    app.chooseSetting(1);
    app.type(picker, {"a", "space", "b", "Down", "Return"});
    expectUpload(4);

    app.startTray();
    dropAfter([&] { app.pointAtTray(); });
    expectUpload(5);
}

TEST(ApplicationSending, OneNoticeSumsUpWhatWasRefusedAndWhatFailed) {
    RunningApplication app;
    app.launch();
    const auto send = [&](Words files, const std::string& notice) {
        files.insert(files.begin(), Paths::program("Tolvi"));
        app.desktop.output(files);
        app.await(notice);
    };
    const Path good = app.desktop.write("good", "content");
    std::filesystem::create_symlink(good, app.desktop.path() / "link");
    std::filesystem::resize_file(app.desktop.write("huge", ""), (1 << 30) + 1);
    ASSERT_EQ(mkfifo((app.desktop.path() / "pipe").c_str(), 0600), 0);
    send({"link", "huge", "pipe", "home", "missing"}, "Only files up to 1 GB can be sent to the phone");
    EXPECT_THAT(app.host.requests(outbox), IsEmpty());

    send(Words(12, "good"), sent);
    EXPECT_EQ(app.host.requests(outbox).size(), 10U);

    app.host.replyInTurn(outbox, {{.status = 201}, {.status = 200}});
    send({"good", "good"}, "Couldn't send to the phone. Is Tolvi running?");
    EXPECT_EQ(app.desktop.run({Paths::program("Tolvi"), "https://example.invalid/"}).status, 1);
}

} // namespace
} // namespace tolvi::test
