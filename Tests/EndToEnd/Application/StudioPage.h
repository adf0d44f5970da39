#pragma once

#include "Support/RunningApplication.h"

namespace tolvi::test {

/// A magenta Studio page that evaluates whatever the test sends it through the stand-in host. `shell(message)` posts
/// to the bridge.
class StudioPage {
public:
    explicit StudioPage(RunningApplication& app) : app_(app) {
        app.host.reply("GET /studio/", R"html(<body style="background: #f0f"><script>
            const shell = (message) => webkit.messageHandlers.tolviShell.postMessage(message);
            const shown = [];
            window.tolviStudioShow = (screen) => shown.push(screen);
            (async () => {
                for (;; await new Promise((wake) => setTimeout(wake, 50))) {
                    const { id, script } = await (await fetch('/command')).json();
                    if (!script || sessionStorage.done === id) continue;
                    sessionStorage.done = id;
                    const value = await (async () => eval(script))().catch((error) => 'error: ' + error.message);
                    await fetch('/result/' + id, { method: 'POST', body: JSON.stringify(value ?? null) });
                }
            })();
        </script></body>)html");
    }

    /// As another launch of the application does.
    void open(const Path& program = Paths::program("Tolvi")) {
        app_.desktop.output({program});
        app_.await(app_.studio);
    }

    /// The value of the script, or of its promise.
    Json evaluate(const std::string& script) {
        const std::string id = std::to_string(++commands_);
        app_.host.reply("GET /command", Json::object({{"id", id}, {"script", script}}).text());
        const std::string result = app_.awaitRequest("POST /result/" + id).body;
        app_.host.reply("GET /command", "{}");
        return Json::parse(result).value();
    }

    std::string ask(const std::string& message) {
        return evaluate("shell(" + message + ")").text(Json::Slashes::plain);
    }

private:
    RunningApplication& app_;
    int commands_ = 0;
};

} // namespace tolvi::test
