#include "TolviHelper/Input/FrontmostWatch.h"

#include "TolviCore/Output.h"
#include "TolviHelper/ParentWatch.h"

#include <csignal>

namespace tolvi {
namespace {

void emit(const RunningApp& app) {
    if (!app.isRegular) return;
    Output::print(Json::object({{"type", "frontmost"},
                                {"pid", app.pid},
                                {"name", app.name.value_or("")},
                                {"bundleId", app.bundleId.value_or("")},
                                {"path", app.bundlePath.value_or("")}}));
}

} // namespace

void watchFrontmost(Apps& apps) {
    std::signal(SIGPIPE, SIG_DFL);
    SerialQueue queue;
    const ParentWatch parent(queue, [&] { queue.stop(); });
    const Subscription activations = apps.watch([&](const AppEvent& event) {
        if (event.kind == AppEvent::Kind::activated) queue.async([app = event.app] { emit(app); });
    });
    if (const auto app = apps.frontmost()) emit(*app);
    queue.run();
}

} // namespace tolvi
