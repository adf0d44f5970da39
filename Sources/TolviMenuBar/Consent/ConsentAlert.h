#pragma once

#include "TolviMenuBar/Overlays/Alerts.h"
#include "TolviPanel/Texts/L10n.h"

namespace tolvi {

/// The question that every kind of consent puts to the user.
struct ConsentAlert {
    struct Decision {
        bool allow = false;
        bool remember = true;
    };

    std::string title;
    std::string body;
    L10n::Named allow{"listen.consent.allow", "Allow"};
    L10n::Named deny{"listen.consent.deny", "Don't Allow"};
    /// Only for a phone is remembering the user's choice.
    bool offersRemember = false;
    bool isCapturable = false;

    /// An aborted alert gives nothing, which is no denial. Escape and closing the window are one.
    OpenAlert show(Alerts& alerts, std::function<void(std::optional<Decision>)> done) const;
};

} // namespace tolvi
