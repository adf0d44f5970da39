#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviLinux/Sound/Pulse/PulseLoop.h"

#include <memory>

#include <pulse/pulseaudio.h>

namespace tolvi {

/// A connection to the sound server, for one thread at a time. Callbacks run inside its calls. It never starts a
/// server, and gives up for good on one that does not answer.
class PulseConnection {
public:
    PulseConnection();

    pa_context* context() const { return context_.get(); }
    bool isReady() const { return pa_context_get_state(context()) == PA_CONTEXT_READY; }
    /// The last `PA_ERR_` code.
    int error() const { return hasTimedOut_ ? PA_ERR_TIMEOUT : pa_context_errno(context()); }

    /// Waits for the end of a request, which may be null. After it, the request's callback is not called again.
    [[nodiscard]] bool await(pa_operation* request);
    /// Handles one round of events, after waiting at most `time` for them. False when there were none.
    bool dispatch(Seconds time);

private:
    struct Release {
        void operator()(pa_context* context) const;
    };

    template <class Condition>
    void dispatchWhile(Condition isWaiting);

    PulseLoop loop_; ///< Outlives the context, whose events it holds.
    std::unique_ptr<pa_context, Release> context_;
    bool hasTimedOut_ = false;
};

} // namespace tolvi
