#pragma once

#include "TolviMenuBar/Overlays/NoticePanel.h"

namespace tolvi {

struct AppContext;

/// Says that an agent is using this computer, for as long as it does, with a button to pause or resume it.
class AgentScreenNoticeController {
public:
    explicit AgentScreenNoticeController(AppContext& context) : context_(context) {}

    void handle(const HostEvent& event);
    void hide() { panel_.dismiss(); }

private:
    AppContext& context_;
    NoticePanel panel_;
};

} // namespace tolvi
