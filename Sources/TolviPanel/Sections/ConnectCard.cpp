#include "TolviPanel/Sections/ConnectCard.h"

#include "TolviBase/Values/Text.h"
#include "TolviPanel/Sections/QRBox.h"

#include <QTimer>

namespace tolvi {
namespace {

using State = QuickPanelModel::Pairing::State;
using RemoteHint = QuickPanelModel::RemoteHint;

constexpr std::chrono::milliseconds copiedFeedback{1500};

QFont pinFont(std::string_view pin) {
    QFont font = Fonts::monospaced(20, Fonts::bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, Text::characterCount(pin) < 5 ? 3 : 1.5);
    return font;
}

/// A value under its caption, with a button that copies it.
class Field final : public QWidget {
public:
    Field(L10n::Named label, L10n::Named help, TextLabel* text, const std::function<void(Field&)>& copy)
        : label_(label), help_(help), text_(text),
          button_(new IconButton({}, {}, Theme::secondary, [this, copy] { copy(*this); })) {
        Accessibility::setRole(*this, QAccessible::Grouping);
        auto* caption = new TextLabel(Text::uppercased(label()), Fonts::system(9.5, Fonts::semibold), Theme::secondary);
        Accessibility::hide(*caption);
        setLayout(Stacks::column(1, {caption, Stacks::row(4, {text, button_, Stacks::Spacer{}})}));
        setCopied(false);
    }

    const std::string& value() const { return value_; }

    void setValue(const std::string& value, bool redacted) {
        value_ = value;
        text_->setText(value, label_());
        Accessibility::setValue(*text_, redacted ? "" : value);
        button_->setEnabled(!redacted && !value.empty());
    }

    void setCopied(bool copied) {
        if (copied) {
            button_->setContent("checkmark", L10n::copied(), Theme::ok);
        } else {
            button_->setContent("doc.on.doc", help_(), Theme::secondary);
        }
    }

private:
    L10n::Named label_;
    L10n::Named help_;
    TextLabel* text_;
    IconButton* button_;
    std::string value_;
};

class Note final : public Card {
public:
    explicit Note(std::string_view symbol = {}, std::string_view text = {}) : Card(Plate{}) {
        setLayout(Stacks::row(6, {Stacks::Aligned{symbol_, Qt::AlignTop}, Stacks::textBlock(0, {text_})}));
        set(symbol, text);
    }

    void set(std::string_view symbol, std::string_view text) {
        symbol_->setName(symbol);
        text_->setText(text);
    }

private:
    SymbolView* symbol_ = new SymbolView({}, Fonts::caption(), Theme::secondary);
    TextLabel* text_ = new TextLabel({}, Fonts::caption(), Theme::secondary, {TextFlow::unlimited});
};

class ConnectCard final : public Section {
public:
    explicit ConnectCard(const QuickPanelActions& actions)
        : Section("connect", Plate::card()), actions_(actions), qr_(makeQRBox(actions)) {
        auto* addressText = new TextLabel({}, Fonts::monospaced(11.5, Fonts::medium), Theme::text,
                                          {.minimumScale = 0.7, .selectable = true});
        pin_ = new Field(L10n::pin, L10n::copyPin, pinText_, [this](Field& field) { copy(field, true); });
        address_ =
            new Field(L10n::address, L10n::copyAddress, addressText, [this](Field& field) { copy(field, false); });
        QBoxLayout* fields = Stacks::column(6, {pin_, address_, identity_, Stacks::Spacer{}});
        setLayout(Stacks::column(10,
                                 {Stacks::row(12, {Stacks::Aligned{qr_, Qt::AlignTop}, fields}), noNetwork_, remote_,
                                  new Note("eye.slash", L10n::captureSafe())},
                                 insets));
    }

    bool apply(const QuickPanelModel& model) override {
        const auto& pairing = model.pairing;
        qr_->setHidden(!qr_->apply(model));
        pinText_->setFont(pinFont(model.pin));
        pin_->setValue(model.pin, model.isRedacted);
        address_->setValue(model.shortAddress(), model.isRedacted);
        setOptionalText(*identity_, pairing.hasCode() ? L10n::thisComputer(pairing.name + " " + pairing.code) : "");
        noNetwork_->setHidden(pairing.state != State::noNetwork);
        const bool hasLink = pairing.state == State::ready || pairing.state == State::concealed;
        if (model.remoteHint) describeRemote(*model.remoteHint);
        remote_->setHidden(!hasLink || !model.remoteHint);
        return isRunning(model);
    }

private:
    void describeRemote(RemoteHint hint) {
        switch (hint) {
        case RemoteHint::off: return remote_->set("globe", L10n::pairRemoteOff());
        case RemoteHint::offline: return remote_->set("icloud.slash", L10n::pairRemoteOffline());
        case RemoteHint::ready: return remote_->set("antenna.radiowaves.left.and.right", L10n::pairRemoteReady());
        }
    }

    void copy(Field& field, bool sensitive) {
        actions_.copy(std::string(field.value()), sensitive);
        for (Field* each : {pin_, address_}) each->setCopied(each == &field);
        QTimer::singleShot(copiedFeedback, &field, [&field] { field.setCopied(false); });
    }

    const QuickPanelActions& actions_;
    Section* qr_;
    TextLabel* pinText_ = new TextLabel({}, pinFont(""), Theme::text);
    Field* pin_ = nullptr;
    Field* address_ = nullptr;
    TextLabel* identity_ = new TextLabel({}, Fonts::caption(), Theme::secondary, {.lines = 2});
    Note* noNetwork_ = new Note("wifi.slash", L10n::pairNoNetwork());
    Note* remote_ = new Note;
};

} // namespace

Section* makeConnectCard(const QuickPanelActions& actions) {
    return new ConnectCard(actions);
}

} // namespace tolvi
