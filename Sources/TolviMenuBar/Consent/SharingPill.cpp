#include "TolviMenuBar/Consent/SharingPill.h"

#include "TolviPanel/Texts/L10n.h"

#include <array>

namespace tolvi {
namespace {

struct Row {
    int top;
    L10n::Named stop;
    L10n::Named stopLabel;
};

constexpr L10n::Named stopTitle{"hud.screen.stop", "Stop"};

/// In the order of the kinds.
constexpr std::array<Row, 4> rows{{
    {10, stopTitle, stopTitle},
    {58, L10n::listenStop, L10n::listenStopA11y},
    {104, stopTitle, {"mic.stop.a11y", "Stop using the phone as this Mac's microphone"}},
    {150, stopTitle, {"camera.stop.a11y", "Stop using the phone as this Mac's camera"}},
}};

} // namespace

void SharingPill::show(const HUDMessage& message) {
    if (std::exchange(shown_, message) == message && panel_.isVisible()) return;
    const Row& row = rows[static_cast<std::size_t>(kind_)];
    const bool isScreen = kind_ == Kind::screen;
    panel_.present({.message = message,
                    .dot = isScreen ? std::optional(Theme::bad) : std::nullopt,
                    .symbolColor = isScreen ? Theme::text : Theme::primary,
                    .buttons = {{.title = row.stop(), .action = stop_, .label = row.stopLabel()}},
                    .isCompact = true,
                    .maxWidth = isScreen ? 520 : 480},
                   {.side = Placement::Side::right, .top = row.top});
}

} // namespace tolvi
