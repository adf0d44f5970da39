#include "TolviLinux/Application/LinuxPreferences.h"

#include "TolviLinux/Services/Bus.h"
#include "TolviLinux/X11/XConnection.h"

#include <atomic>

// The header names a field `explicit`.
#define explicit explicitComponents // NOLINT
#include <xcb/xkb.h>
#undef explicit

namespace tolvi {
namespace {

constexpr const char* appearanceGroup = "org.freedesktop.appearance";
/// Where desktops said whether to animate before the portal had a key for it.
constexpr const char* interfaceGroup = "org.gnome.desktop.interface";

BusObject portal() {
    return {"org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
            /*mayStart=*/true};
}

class LinuxPreferences final : public DesktopPreferences {
public:
    LinuxPreferences() {
        BusObject sender = portal();
        sender.service.clear();
        // The signal is only a cue to ask the portal again, so it does not matter who sent it.
        bus_.onSignal(queue_, sender, "SettingChanged",
                      [this](const Json::Array&) { queue_.async([this] { read(); }); });
        // A portal that is still starting must not hold up the application.
        if (!read(200ms)) queue_.async([this] { read(); });
    }

    bool prefersDark() override { return dark_; }
    bool reducesMotion() override { return reducedMotion_; }

    Subscription watch(std::function<void()> changed) override {
        const std::scoped_lock lock(watchersMutex_);
        const auto entry = watchers_.insert(watchers_.end(), std::move(changed));
        return {nullptr, [this, entry](void*) {
                    const std::scoped_lock removing(watchersMutex_);
                    watchers_.erase(entry);
                }};
    }

    bool usesScreenReader() override {
        return bus_.property({"org.a11y.Bus", "/org/a11y/bus", "org.a11y.Status"}, "ScreenReaderEnabled").boolean() ==
               true;
    }

    bool navigatesByKeyboard() override {
        XConnection x;
        if (!x.has(xcb_xkb_id) || !x.reply(xcb_xkb_use_extension_reply, xcb_xkb_use_extension(x.get(), 1, 0))) {
            return false;
        }
        const auto controls =
            x.reply(xcb_xkb_get_controls_reply, xcb_xkb_get_controls(x.get(), XCB_XKB_ID_USE_CORE_KBD));
        return controls && (controls->enabledControls & XCB_XKB_BOOL_CTRL_MOUSE_KEYS) != 0;
    }

private:
    bool read(Seconds timeout = Bus::defaultTimeout) {
        const BusReply reply =
            bus_.call(portal(), "ReadAll", "as", {Json(Json::Array{appearanceGroup, interfaceGroup})}, timeout);
        if (!reply) return false;
        const Json settings = reply.value();
        dark_ = settings[appearanceGroup]["color-scheme"].integer() == 1;
        reducedMotion_ = settings[appearanceGroup]["reduced-motion"].integer() == 1 ||
                         settings[interfaceGroup]["enable-animations"].boolean() == false;
        const std::scoped_lock lock(watchersMutex_);
        for (const auto& changed : watchers_) changed();
        return true;
    }

    std::atomic<bool> dark_ = false;
    std::atomic<bool> reducedMotion_ = false;
    std::mutex watchersMutex_;
    std::list<std::function<void()>> watchers_;
    Bus bus_{Bus::Kind::session};
    SerialQueue queue_{"io.tolvi.preferences"};
};

} // namespace

std::unique_ptr<DesktopPreferences> makeLinuxPreferences() {
    return std::make_unique<LinuxPreferences>();
}

} // namespace tolvi
