#pragma once

#include "TolviBase/System/Subscription.h"

#include <functional>
#include <optional>
#include <string>

namespace tolvi {

class Clipboard {
public:
    static constexpr std::size_t maxBytes = 8 << 20;

    virtual ~Clipboard() = default;

    struct Content {
        std::optional<std::string> text; ///< UTF-8.
        bool isConcealed = false;        ///< Its owner has marked it as a secret, and it was not read.
    };
    virtual Content read() = 0;

    enum class Format { text, png };
    /// The content outlives this process.
    [[nodiscard]] virtual bool write(Format format, std::string_view bytes) = 0;

    /// Tells each change after the call. Null without a desktop.
    [[nodiscard]] virtual Subscription watch(std::function<void()> changed) = 0;
};

} // namespace tolvi
