#include "TolviPanel/Sections/Header.h"

#include "TolviMascot/Drawing.h"
#include "TolviMascot/Face/TolviFaceView.h"
#include "TolviPanel/Controls/Popover.h"

#include <QPointer>

namespace tolvi {
namespace {

using Status = QuickPanelModel::Status;

constexpr int faceSide = 30;
constexpr double faceCornerRadius = 0.22;
/// Around the face, for its shadow and the focus ring.
constexpr int faceMargin = 2;
constexpr int dotSide = 8;

struct StatusLine {
    std::string text;
    Theme::Color color;
};

StatusLine statusLine(const QuickPanelModel& model) {
    switch (model.status) {
    case Status::restarting: return {L10n::statusRestarting(model.restartingIn), Theme::bad};
    case Status::starting: return {L10n::statusStarting(), Theme::warn};
    case Status::running: return {L10n::statusRunning(), Theme::ok};
    case Status::stopped: return {L10n::statusStopped(), Theme::secondary};
    case Status::unavailable: break;
    }
    return {L10n::statusUnavailable(), Theme::bad};
}

std::string subtitle(const QuickPanelModel& model, const std::string& status) {
    if (model.status == Status::running) return model.computerName.empty() ? status : model.computerName;
    return model.lastError.empty() ? status : status + " · " + model.lastError;
}

class FaceButton final : public PlainButton {
public:
    FaceButton(TolviFaceView* face, Action action) : PlainButton(std::move(action), {.radius = 8}), face_(face) {
        face->setFixedSize(faceSide, faceSide);
        setLayout(Stacks::row(0, {face}, {faceMargin, faceMargin, faceMargin, faceMargin}));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        Accessibility::setHelp(*this, L10n::mascotColor());
    }

private:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Drawing::shadow(painter, Drawing::roundedRect(face_->geometry(), faceSide * faceCornerRadius), 0.15, 1.5, 1);
        painter.end();
        PlainButton::paintEvent(event);
    }

    TolviFaceView* face_;
};

class Header final : public Section {
public:
    explicit Header(std::function<QWidget*()> lookPicker) : Section("header"), lookPicker_(std::move(lookPicker)) {
        auto* title = new TextLabel(L10n::productName(), Fonts::system(15, Fonts::semibold), Theme::text);
        dot_->setFixedSize(dotSide, dotSide);
        Accessibility::setRole(*dot_, QAccessible::Graphic);
        setLayout(
            Stacks::row(10 - faceMargin, {faceButton_, Stacks::textBlock(0, {title, subtitle_}), dot_}, {0, 0, 2, 0}));
    }

    bool apply(const QuickPanelModel& model) override {
        const StatusLine status = statusLine(model);
        face_->setLook(model.face, model.mouth);
        subtitle_->setText(subtitle(model, status.text));
        dot_->setPlate({.fill = status.color, .radius = dotSide / 2.0});
        Accessibility::setLabel(*dot_, status.text);
        return true;
    }

private:
    void toggleLookPicker() {
        if (popover_ && popover_->isVisible()) {
            popover_->close();
        } else if (lookPicker_) {
            popover_ = Popover::open(lookPicker_(), *faceButton_);
        }
    }

    std::function<QWidget*()> lookPicker_;
    QPointer<Popover> popover_;
    TolviFaceView* face_ = new TolviFaceView(TolviFaceColors::standard(), MascotMouth::color, faceCornerRadius);
    FaceButton* faceButton_ = new FaceButton(face_, [this] { toggleLookPicker(); });
    TextLabel* subtitle_ =
        new TextLabel({}, Fonts::caption(), Theme::secondary, {.lines = 2, .cut = Qt::ElideMiddle, .selectable = true});
    Card* dot_ = new Card;
};

} // namespace

Section* makeHeader(std::function<QWidget*()> lookPicker) {
    return new Header(std::move(lookPicker));
}

} // namespace tolvi
