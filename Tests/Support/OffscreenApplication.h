#pragma once

#include "Support/Waiting.h"

#include <array>

#include <QApplication>

namespace tolvi::test {

/// Qt with no display, for programs that link it.
class OffscreenApplication {
public:
    /// Like `eventually`, while events are served.
    template <class Condition>
    [[nodiscard]] static bool until(Condition condition) {
        return eventually([&] {
            QApplication::processEvents();
            return condition();
        });
    }

private:
    std::array<std::string, 3> words_{"test", "-platform", "offscreen"};
    std::array<char*, 4> arguments_{words_[0].data(), words_[1].data(), words_[2].data(), nullptr};
    int count_ = 3;
    QApplication application_{count_, arguments_.data()};
};

} // namespace tolvi::test
