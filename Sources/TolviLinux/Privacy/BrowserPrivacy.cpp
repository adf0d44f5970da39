#include "TolviLinux/Privacy/BrowserPrivacy.h"

#include "TolviCore/Windows/BrowserFrames.h"

namespace tolvi {

std::map<WindowId, Verdict> BrowserPrivacy::judge(const std::vector<WindowVerdicts::Question>& questions) {
    std::map<Pid, std::optional<std::vector<AccessibleBrowser::Frame>>> frames;
    std::map<Pid, std::vector<XWindow>> windows;
    std::map<WindowId, Verdict> learned;
    for (const WindowVerdicts::Question& question : questions) {
        const Window& window = question.window;
        if (!frames.contains(window.pid)) {
            // The windows first, so that none can be missing whose frame is among those read.
            windows[window.pid] = XWindow::clients(x_, window.pid);
            frames[window.pid] = browser_.frames(window.pid);
        }
        const auto& all = frames[window.pid];
        std::vector<Rect> others;
        for (const XWindow& other : windows[window.pid]) {
            if (other.id != window.id && other.isOrdinary() && other.title.value_or("") == window.title)
                others.push_back(other.client());
        }
        const BrowserFrames::Window asked{window.title, window.client, others};
        const auto frame = all ? BrowserFrames::frameOf(asked, *all) : std::nullopt;
        learned[window.id] = frame ? BrowserFrames::verdictOf(window.title, *frame) : Verdict::notKnown;
    }
    return learned;
}

} // namespace tolvi
