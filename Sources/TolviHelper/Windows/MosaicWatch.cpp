#include "TolviHelper/Windows/MosaicWatch.h"

#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/System/SerialQueue.h"
#include "TolviCore/Apps/DockPrefs.h"
#include "TolviCore/Output.h"
#include "TolviHelper/Exit.h"
#include "TolviHelper/ParentWatch.h"
#include "TolviHelper/Windows/Arrange.h"
#include "TolviPlatform/Preferences.h"

#include <csignal>
#include <set>

namespace tolvi::MosaicWatch {
namespace {

constexpr Seconds settleTime = 150ms;
/// A new app's windows jump about before they are worth reporting.
constexpr Seconds launchDelay = 500ms;
constexpr Seconds stageInterval = 2s;

/// All its state belongs to its queue, which turns only once "ready" is out.
class Watcher {
public:
    explicit Watcher(Platform& platform) : platform_(platform) {}

    void run(const std::vector<MosaicHotkey>& hotkeys) {
        const ParentWatch parent(queue_, [this] { queue_.stop(); });
        const Subscription apps =
            platform_.apps().watch([this](const AppEvent& event) { queue_.async([this, event] { handle(event); }); });
        const Subscription windows = platform_.windows().watch(
            [this](const WindowEvent& event) { queue_.async([this, event] { handle(event); }); });
        for (const RunningApp& app : platform_.apps().running()) observe(app);
        const Subscription keys = registerHotkeys(hotkeys);
        checkStage();
        Output::print(MosaicEvent{"ready"});

        Timer stage(queue_);
        stage.repeat(stageInterval, [this] { checkStage(); });
        queue_.run();
    }

private:
    void observe(const RunningApp& app) {
        if (app.isRegular && ArrangePolicy::mayArrange(app.bundleId)) observed_.insert(app.pid);
    }

    void handle(const AppEvent& event) {
        if (event.kind == AppEvent::Kind::launched) {
            queue_.asyncAfter(launchDelay, [this, pid = event.app.pid] {
                if (const auto app = platform_.apps().find(pid)) observe(*app);
                windowsChanged();
            });
        } else if (event.kind == AppEvent::Kind::terminated) {
            observed_.erase(event.app.pid);
            windowsChanged();
        }
    }

    void handle(const WindowEvent& event) {
        if (event.kind != WindowEvent::Kind::spaceChanged && !observed_.contains(event.pid)) return;
        switch (event.kind) {
        case WindowEvent::Kind::movedOrResized: return movedOrResized();
        case WindowEvent::Kind::focused: return Output::print(MosaicEvent{"focus"});
        default: return windowsChanged();
        }
    }

    /// One line for a whole drag, when it is over.
    void movedOrResized() {
        settling_.once(settleTime, [this] {
            Arrange::isButtonHeld(platform_.pointer()) ? movedOrResized() : Output::print(MosaicEvent{"moved"});
        });
    }

    /// One line for a burst.
    void windowsChanged() {
        if (std::exchange(isPending_, true)) return;
        queue_.asyncAfter(settleTime, [this] {
            isPending_ = false;
            Output::print(MosaicEvent{"windows"});
        });
    }

    Subscription registerHotkeys(const std::vector<MosaicHotkey>& hotkeys) {
        if (hotkeys.empty()) return nullptr;
        std::vector<GlobalHotkeys::Chord> chords;
        std::ranges::transform(hotkeys, std::back_inserter(chords), &MosaicHotkey::chord);
        const auto registration = platform_.globalHotkeys().listen(chords, [this, hotkeys](std::size_t position) {
            queue_.async([id = hotkeys[position].id] { Output::print(MosaicEvent{"hotkey", id}); });
        });
        for (const std::size_t position : registration.taken) {
            logLine("mosaic-watch: " + hotkeys[position].id + " is taken by another app");
        }
        return registration.subscription;
    }

    void checkStage() {
        const Json settings = platform_.preferences().read("com.apple.WindowManager");
        const bool isOn = DockPrefsParser::flag(settings["GloballyEnabled"]).value_or(false);
        if (std::exchange(stageOn_, isOn) != isOn) Output::print(MosaicEvent{.type = "stage", .on = isOn});
    }

    Platform& platform_;
    std::set<Pid> observed_;
    bool isPending_ = false;
    std::optional<bool> stageOn_;
    SerialQueue queue_;
    Timer settling_{queue_};
};

} // namespace

void run(Platform& platform, const std::vector<MosaicHotkey>& hotkeys) {
    // The host may have passed it on as ignored, and a closed output must end the watcher.
    std::signal(SIGPIPE, SIG_DFL);
    if (!platform.windows().isTrusted()) leave(Status::unavailable, "mosaic-watch: no display");
    Watcher(platform).run(hotkeys);
}

} // namespace tolvi::MosaicWatch
