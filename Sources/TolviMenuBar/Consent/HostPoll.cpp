#include "TolviMenuBar/Consent/HostPoll.h"

#include "TolviMenuBar/Host/HostProcess.h"
#include "TolviMenuBar/Overlays/Alerts.h"

namespace tolvi {

HostPoll::HostPoll(HostProcess& host, Builder builder, DuringAlerts duringAlerts, Handler handler)
    : host_(host), builder_(builder), handler_(std::move(handler)) {
    timer_.callOnTimeout(this, [this, duringAlerts] {
        if (duringAlerts == DuringAlerts::running || !Alerts::isAnyOpen()) refresh();
    });
}

void HostPoll::start() {
    if (timer_.isActive()) return;
    timer_.start(1500ms);
    refresh();
}

void HostPoll::refresh() {
    if (!host_.isRunning()) return handler_(std::nullopt);
    wantsAnother_ = std::exchange(isPolling_, true);
    if (wantsAnother_) return;
    host_.send(builder_(host_.endpoint(), host_.ticket()), this, [this](const HostReply& reply) {
        isPolling_ = false;
        handler_(reply);
        if (wantsAnother_) refresh();
    });
}

void HostPoll::command(const std::optional<HostRequest>& request) {
    if (request) host_.send(request, this, [this](const HostReply&) { refresh(); });
}

} // namespace tolvi
