#include "TolviLinux/Sound/Pulse/PulseConnection.h"

#include "TolviBase/Values/Numbers.h"

#include <stdexcept>

namespace tolvi {
namespace {

constexpr Seconds replyTimeout = 5s;

} // namespace

void PulseConnection::Release::operator()(pa_context* context) const {
    pa_context_disconnect(context);
    pa_context_unref(context);
}

template <class Condition>
void PulseConnection::dispatchWhile(Condition isWaiting) {
    for (const Deadline deadline(replyTimeout); isWaiting(); dispatch(deadline.remaining())) {
        if (!deadline.hasPassed()) continue;
        hasTimedOut_ = true;
        // This also cancels every request.
        pa_context_disconnect(context());
        return;
    }
}

PulseConnection::PulseConnection() {
    context_.reset(pa_context_new(loop_.api(), "Tolvi"));
    if (!context_) throw std::runtime_error("cannot make a sound client");
    if (pa_context_connect(context(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return;
    dispatchWhile([this] { return !isReady() && PA_CONTEXT_IS_GOOD(pa_context_get_state(context())); });
}

bool PulseConnection::await(pa_operation* request) {
    if (!request) return false;
    dispatchWhile([request] { return pa_operation_get_state(request) == PA_OPERATION_RUNNING; });
    const bool isDone = pa_operation_get_state(request) == PA_OPERATION_DONE;
    pa_operation_unref(request);
    return isDone;
}

bool PulseConnection::dispatch(Seconds time) {
    return loop_.dispatch(time) > 0;
}

} // namespace tolvi
