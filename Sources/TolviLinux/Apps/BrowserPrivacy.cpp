#include "TolviLinux/Apps/BrowserPrivacy.h"

#include "TolviCore/Windows/BrowserFrames.h"

namespace tolvi {

std::map<WindowId, PrivateMode> BrowserPrivacy::judge(const std::vector<WindowVerdicts::Question>& questions) {
    std::map<Pid, std::optional<std::vector<AccessibleBrowser::Frame>>> frames;
    std::map<Pid, std::vector<XWindow>> windows;
    std::map<WindowId, PrivateMode> learned;
    for (const WindowVerdicts::Question& question : questions) {
        const Window& window = question.window;
        if (!frames.contains(window.pid)) {
            // The windows first, so that none can be missing whose frame is among those read.
            windows[window.pid] = XWindow::clients(x_, window.pid);
            frames[window.pid] = browser_.frames(window.pid);
        }
        const auto& all = frames[window.pid];
        const auto sameTitled = std::ranges::count_if(windows[window.pid], [&](const XWindow& other) {
            return other.id != window.id && other.isOrdinary() && other.title.value_or("") == window.title;
        });
        const BrowserFrames::Window asked{window.title, window.client, static_cast<std::size_t>(sameTitled) + 1};
        const auto frame = all ? BrowserFrames::frameOf(asked, *all) : std::nullopt;
        const PrivateMode mode = frame ? BrowserFrames::modeOf(window.title, *frame) : PrivateMode::unread;
        learned[window.id] = mode;
    }
    return learned;
}

} // namespace tolvi
