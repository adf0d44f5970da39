#include "TolviPanel/QuickPanel/QuickPanelModel.h"

#include "TolviBase/Values/Text.h"
#include "TolviHostKit/Notices/HUDFormatter.h"

namespace tolvi {

std::optional<QuickPanelModel::ListenLine>
QuickPanelModel::ListenLine::from(const std::optional<ListenAPI::Status>& status, const Translator& t) {
    if (!status || !status->active || !status->listening()) return std::nullopt;
    return ListenLine{HUDFormatter::listening(status->active->kind, status->active->via, t).text,
                      status->active->muted};
}

std::optional<QuickPanelModel::RemoteHint> QuickPanelModel::remoteHintFor(std::optional<PairCode::RemoteState> state) {
    using State = PairCode::RemoteState;
    if (!state) return std::nullopt;
    if (state == State::ready) return RemoteHint::ready;
    return state == State::off || state == State::signedOut ? RemoteHint::off : RemoteHint::offline;
}

std::span<const QuickPanelAPI::Phone> QuickPanelModel::phones() const {
    if (!panel) return {};
    return panel->phones;
}

std::string QuickPanelModel::shortAddress() const {
    return Text::replaced(Text::replaced(endpoint, "http://", ""), "https://", "");
}

QuickPanelModel QuickPanelModel::redacted() const {
    constexpr std::size_t fewestBullets = 4;
    QuickPanelModel copy = *this;
    copy.pin = Text::fromScalars(std::u32string(std::max(Text::characterCount(pin), fewestBullets), U'•'));
    if (pairing.state == Pairing::State::ready) copy.pairing = {Pairing::State::concealed, pairing.name, pairing.code};
    copy.isRedacted = true;
    return copy;
}

} // namespace tolvi
