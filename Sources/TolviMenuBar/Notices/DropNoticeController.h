#pragma once

#include "TolviHostKit/Events/DropNotice.h"
#include "TolviMenuBar/Overlays/TimedNotice.h"

namespace tolvi {

struct AppContext;

/// Announces a file from the phone. It is the host that reveals or opens it.
class DropNoticeController {
public:
    explicit DropNoticeController(AppContext& context);

    void show(const HUDMessage& message, const DropNotice& drop);
    void hideNow() { notice_.hideNow(); }

private:
    AppContext& context_;
    TimedNotice notice_;
};

} // namespace tolvi
