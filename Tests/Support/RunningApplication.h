#pragma once

#include "Support/Accessibles.h"
#include "Support/StandInHost.h"

namespace tolvi::test {

/// The real application on a desktop of its own, with the stand-in as its host. Controls are found by their accessible
/// names and pressed with the pointer. Whatever waits throws when `patience` is over, and says what was showing.
class RunningApplication {
public:
    using Element = Accessibles::Element;

    /// Starts nothing yet, so that a test can prepare the host and the home folder.
    RunningApplication();
    ~RunningApplication();

    StandInHost host;
    Desktop desktop{1400, 900};

    /// Before the launch, for a test whose events would also show brief notices.
    void switchNoticesOff() const;
    /// Returns when the application follows the host's events.
    void launch(const Path& program = Paths::program("Tolvi"), const Words& arguments = {});
    Program& program() { return *program_; }
    /// By SIGTERM; gives the exit status.
    int quit();
    Path home() const { return desktop.environment.at("HOME"); }
    Path settingsFile() const { return home() / ".config/tolvi/io.tolvi.host.plist"; }
    /// A copy of the built bundle at that path, with all that the application needs of it. Gives its program.
    static Path copyBundle(const Path& bundle);

    /// In any window, or in the one of that name. An alert is named by its title, and a pill by its text.
    std::optional<Element> find(std::string_view name, std::string_view window = {});
    Element await(std::string_view name, std::string_view window = {});
    void awaitGone(std::string_view name);
    /// The names of all but the status item.
    Words windows();

    void pointAt(std::string_view name, std::string_view window = {});
    void press(std::string_view name, std::string_view window = {});
    /// Keys as xdotool names them, once the window of that name has the focus.
    void type(std::string_view window, const Words& keys);
    /// An alert takes no key in its first half second, so the keys go again, a second apart, until `answered`.
    void typeUntil(std::string_view window, const Words& keys, const std::function<bool()>& answered);
    void openPopover();
    /// Starts a tray at the top left, and waits for the status item in it. It has no accessible name there.
    void startTray();
    void pointAtTray() const { desktop.output({"xdotool", "mousemove", "12", "12"}); }
    /// By its title's place among the items that are enabled, from 1.
    void chooseSetting(int position);

    /// Waits until the host has had that many, and gives the last of them. Its ticket must have been good.
    StandInHost::Request awaitRequest(const std::string& call, std::size_t count = 1);
    /// Waits for that many more.
    void awaitPolls(const std::string& call, std::size_t count);
    /// What the application has asked the desktop to open, oldest first.
    Words opened() const;

    static constexpr std::string_view statusItem = "Tolvi";
    static constexpr std::string_view popover = "Tolvi quick panel";
    static constexpr std::string_view studio = "Tolvi Studio";

private:
    void require(const std::function<bool()>& condition, const std::string& awaited);

    Accessibles accessibles_{desktop};
    std::optional<Program> program_;
};

} // namespace tolvi::test
