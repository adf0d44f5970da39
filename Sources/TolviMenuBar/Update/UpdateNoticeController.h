#pragma once

#include "TolviHostKit/Events/HostEvent.h"
#include "TolviMenuBar/Overlays/TimedNotice.h"

namespace tolvi {

struct AppContext;
class Updater;

/// Tells that an update is available, ready or installed.
class UpdateNoticeController {
public:
    UpdateNoticeController(AppContext& context, Updater& updater);

    /// Other events are ignored.
    void show(const HostEvent& event);
    void hideNow() { notice_.hideNow(); }

private:
    AppContext& context_;
    Updater& updater_;
    TimedNotice notice_;
};

} // namespace tolvi
