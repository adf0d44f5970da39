#include "Support/Browsers.h"

#include "Support/Waiting.h"
#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Text.h"

#include <algorithm>
#include <csignal>
#include <thread>

#include <fmt/core.h>

namespace tolvi::test {
namespace {

/// Whatever the browser would fetch on its own goes nowhere.
constexpr std::string_view firefoxSettings = R"(user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.aboutwelcome.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.enabled", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("network.proxy.type", 1);
user_pref("network.proxy.http", "127.0.0.1");
user_pref("network.proxy.http_port", 9);
user_pref("network.proxy.ssl", "127.0.0.1");
user_pref("network.proxy.ssl_port", 9);
user_pref("network.proxy.no_proxies_on", "");
)";

/// "x,y,width,height".
std::vector<std::string> sidesOf(const std::string& geometry) {
    std::vector<std::string> sides;
    for (const std::string_view side : Text::split(geometry, ',')) sides.emplace_back(side);
    return sides;
}

} // namespace

std::string colourPage(const Sandbox& sandbox, const std::string& title, const std::string& colour,
                       const std::string& name) {
    const Path file = sandbox.path() / ((name.empty() ? Text::replaced(title, " ", "-") : name) + ".html");
    const bool isWritten =
        Files::write(file, fmt::format("<html><head><title>{}</title></head><body style=\"margin:0;background:{}\">"
                                       "</body></html>",
                                       title, colour));
    if (!isWritten) throw std::runtime_error("cannot write a page");
    return "file://" + file.string();
}

std::string fieldsPage(const Sandbox& sandbox) {
    const Path file = sandbox.path() / "fields.html";
    const char* page = R"(<html><head><title>Fields</title><style>
body { margin: 0 } .f { position: absolute; left: 0; width: 100%; height: 100px; font-size: 20px }
</style></head><body>
<input id="text" aria-label="text" class="f" style="top: 200px">
<textarea id="area" aria-label="area" class="f" style="top: 350px"></textarea>
<input id="password" aria-label="password" type="password" class="f" style="top: 500px">
<script>
const fields = ["text", "area", "password"].map((id) => document.getElementById(id));
const tell = () => {
  const state = Object.fromEntries(fields.map((f) => [f.id, f.value]));
  state.focus = document.activeElement.id;
  document.title = "Fields " + JSON.stringify(state);
};
fields.forEach((f) => {
  f.addEventListener("input", tell);
  f.addEventListener("focus", () => { setTimeout(() => { f.setSelectionRange(f.value.length, f.value.length); tell(); }); });
});
</script></body></html>)";
    if (!Files::write(file, page)) throw std::runtime_error("cannot write a page");
    return "file://" + file.string();
}

std::string fieldOfPage(const Desktop& desktop, const std::string& window, const std::string& field) {
    const std::string title = desktop.output({"xdotool", "getwindowname", window});
    const auto start = title.find('{');
    const auto end = title.rfind('}');
    if (start == std::string::npos || end == std::string::npos) return {};
    return Json::parse(title.substr(start, end - start + 1)).value_or(Json())[field].string().value_or("");
}

Browser::Browser(Desktop& desktop, Kind kind, const std::string& page, bool isPrivate, const std::string& geometry,
                 const std::string& title, const std::string& language)
    : desktop_(desktop), kind_(kind),
      profile_(desktop.path() / ((kind == Kind::chromium ? "chromium-profile" : "firefox-profile") + language)),
      language_(language) {
    std::filesystem::create_directories(profile_);
    const std::string settings =
        std::string(firefoxSettings) +
        (language.empty() ? "" : fmt::format("user_pref(\"intl.locale.requested\", \"{}\");\n", language));
    if (kind_ == Kind::firefox && !Files::write(profile_ / "user.js", settings)) {
        throw std::runtime_error("cannot write the browser's settings");
    }
    first_ = &desktop_.serve(command(page, isPrivate, geometry));
    awaitWindow(page, title, *first_);
}

void Browser::restart(const std::string& page, const std::string& geometry) {
    first_->signal(SIGTERM);
    first_->wait();
    first_ = &desktop_.serve(command(page, false, geometry));
    awaitWindow(page, {}, *first_);
}

std::string Browser::openWindow(const std::string& page, bool isPrivate, const std::string& geometry,
                                const std::string& title) {
    Program& opener = desktop_.serve(command(page, isPrivate, geometry));
    return awaitWindow(page, title, opener);
}

std::vector<std::string> Browser::windows(const std::string& title) const {
    const Result search =
        desktop_.run({"xdotool", "search", "--onlyvisible", "--name", "^(\u200f\u202a)?" + title + " "});
    std::vector<std::string> found;
    for (const std::string_view line : Text::split(search.output, '\n')) {
        if (!line.empty()) found.emplace_back(line);
    }
    return found;
}

Words Browser::command(const std::string& page, bool isPrivate, const std::string& geometry) const {
    const auto sides = sidesOf(geometry);
    if (kind_ == Kind::firefox) {
        return {"firefox-esr", "--no-remote", "--profile", profile_, isPrivate ? "--private-window" : "--new-window",
                page};
    }
    Words words{"env",
                "LANGUAGE=" + (language_.empty() ? std::string("en-US") : language_),
                "chromium",
                "--no-sandbox",
                "--user-data-dir=" + profile_.string(),
                "--no-first-run",
                "--no-default-browser-check",
                "--password-store=basic",
                "--disable-gpu",
                "--disable-background-networking",
                "--disable-component-update",
                "--disable-sync",
                "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
                "--lang=" + (language_.empty() ? std::string("en-US") : language_),
                fmt::format("--window-position={},{}", sides.at(0), sides.at(1)),
                fmt::format("--window-size={},{}", sides.at(2), sides.at(3)),
                "--new-window"};
    if (isPrivate) words.push_back("--incognito");
    words.push_back(page);
    return words;
}

std::string Browser::awaitWindow(const std::string& page, const std::string& title, Program& starting) {
    const std::string named(Text::split(Text::split(page, '/').back(), '.').front());
    std::string found;
    const bool shows = eventually([&] {
        found = window(title.empty() ? Text::replaced(named, "-", " ") : title);
        return !found.empty();
    });
    if (!shows) throw std::runtime_error("the browser shows no window: " + starting.errors());
    return found;
}

std::string Browser::openPrivateWindowByKeys(const std::string& from) {
    const char* keys = kind_ == Kind::chromium ? "ctrl+shift+n" : "ctrl+shift+p";
    desktop_.output({"xdotool", "windowactivate", "--sync", from, "key", "--clearmodifiers", keys});
    // Firefox names such a window after itself alone.
    return kind_ == Kind::chromium ? awaitWindow("New Incognito Tab") : awaitMatching("Private Browsing$");
}

std::string Browser::openPrivateWindowByKeys(const std::string& from, const std::string& page) {
    const std::string opened = openPrivateWindowByKeys(from);
    desktop_.output({"xdotool", "windowactivate", "--sync", opened, "key", "--clearmodifiers", "ctrl+l", "type",
                     "--delay", "5", page});
    desktop_.output({"xdotool", "key", "--clearmodifiers", "Return"});
    return awaitWindow(Text::replaced(std::string(Text::split(Text::split(page, '/').back(), '.').front()), "-", " "));
}

std::string Browser::awaitWindow(const std::string& title) {
    // A browser that speaks a language written right to left starts its titles with marks of direction.
    return awaitMatching("^(\u200f\u202a)?" + title + " ");
}

std::string Browser::awaitMatching(const std::string& pattern) {
    std::string found;
    if (!eventually([&] { return !(found = matching(pattern)).empty(); })) {
        throw std::runtime_error("the browser shows no window named as " + pattern);
    }
    return found;
}

std::string Browser::window(const std::string& title) const {
    return matching("^(\u200f\u202a)?" + title + " ");
}

std::string Browser::matching(const std::string& pattern) const {
    const Result search = desktop_.run({"xdotool", "search", "--onlyvisible", "--name", pattern});
    return search.status == 0 ? std::string(Text::split(search.output, '\n').front()) : std::string();
}

namespace {

/// The page of fields in a window of its own, which a person moves through with Tab.
class BrowserLogin final : public LoginWindow {
public:
    BrowserLogin(Desktop& desktop, Browser::Kind kind)
        : desktop_(desktop), browser_(desktop, kind, fieldsPage(desktop), false, "0,0,900,780", "Fields"),
          window_(browser_.window("Fields")) {}

    void focus(std::string_view field) override {
        desktop_.output({"xdotool", "windowactivate", "--sync", window_});
        const auto isThere = [&] { return pollUntil(1s, 20ms, [&] { return read("focus") == field; }); };
        // The fields lie in this order, and the keys that pass the last go round the browser's own controls.
        constexpr std::string_view order[] = {"text", "area", "password"};
        const auto at = [&](std::string_view name) { return std::ranges::find(order, name) - std::begin(order); };
        const std::string now = read("focus");
        const char* key = at(now) < std::ssize(order) && at(field) < at(now) ? "shift+Tab" : "Tab";
        for (int press = 0; press < 12 && !isThere(); ++press)
            desktop_.output({"xdotool", "key", "--window", window_, key});
        if (!isThere()) throw std::runtime_error("no focus in the page's " + std::string(field));
    }
    /// The page puts its fields in its title as they change, a moment after the keys reach it: a text is read once it
    /// has stayed the same for a while.
    std::string content(std::string_view field) override {
        std::string text = read(field);
        for (int same = 0; same < 5;) {
            std::this_thread::sleep_for(50ms);
            const std::string again = read(field);
            same = again == text ? same + 1 : 0;
            text = again;
        }
        return text;
    }

private:
    std::string read(std::string_view field) const { return fieldOfPage(desktop_, window_, std::string(field)); }

    Desktop& desktop_;
    Browser browser_;
    std::string window_;
};

} // namespace

std::vector<LoginRow> browserLoginRows() {
    std::vector<LoginRow> rows;
    for (const auto& [name, kind] :
         {std::pair("chromium", Browser::Kind::chromium), std::pair("firefox", Browser::Kind::firefox)}) {
        rows.push_back({name,
                        [kind](Desktop& desktop) { return std::make_unique<BrowserLogin>(desktop, kind); },
                        {"text", "area"}});
    }
    return rows;
}

} // namespace tolvi::test
