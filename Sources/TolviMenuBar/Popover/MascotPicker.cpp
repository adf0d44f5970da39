#include "TolviMenuBar/Popover/MascotPicker.h"

#include "TolviBase/Values/Text.h"
#include "TolviMascot/Drawing.h"
#include "TolviMascot/Face/TolviFaceColors.h"
#include "TolviMenuBar/Shell/Settings.h"
#include "TolviPanel/Controls/Accessibility.h"
#include "TolviPanel/Controls/Buttons.h"
#include "TolviPanel/Controls/Stacks.h"
#include "TolviPanel/Controls/TextLabel.h"
#include "TolviPanel/Style/Fonts.h"
#include "TolviPanel/Texts/L10n.h"

#include <QGridLayout>

namespace tolvi {
namespace {

constexpr int columns = 6;
constexpr int cellSide = 26;
constexpr double swatchRadius = 12;

class Swatch final : public PlainButton {
public:
    Swatch(const MascotColor& color, Action action) : PlainButton(std::move(action)), body_(color.body) {
        setFixedSize(cellSide, cellSide);
        setCheckable(true);
        Accessibility::setHelp(*this, L10n::variantName(color.id));
    }

private:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Drawing::color(body_));
        painter.setPen(isChecked() ? QPen(Theme::text.in(*this), 2) : QPen(Theme::border.in(*this), 1));
        painter.drawPath(Drawing::circle(QRectF(rect()).center(), swatchRadius));
        painter.end();
        paintFocusRing(4, Theme::primary);
    }

    Rgb body_;
};

QWidget* caption(const std::string& text) {
    return new TextLabel(Text::uppercased(text), Fonts::caption2(Fonts::semibold), Theme::secondary);
}

} // namespace

MascotPicker::MascotPicker(Settings& settings) : settings_(settings) {
    Accessibility::setRole(*this, QAccessible::Grouping);
    setAutoFillBackground(true);
    setFixedWidth(236);
    setLayout(Stacks::column(
        10, {caption(L10n::mascotColor()), makeSwatches(), caption(L10n::mascotMouth()), makeMouthSwitch()},
        Stacks::padding(14, 14)));
    showChoices();
}

QLayout* MascotPicker::makeSwatches() {
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    grid->setAlignment(Qt::AlignHCenter);
    for (int index = 0; const MascotColor& color : MascotColors::all()) {
        auto* swatch = new Swatch(color, [this, id = color.id] {
            settings_.setColorID(id);
            showChoices();
        });
        updates_.emplace_back([this, swatch, id = color.id] {
            const std::string stored = settings_.colorID();
            swatch->setChecked(id == (stored.empty() ? MascotColors::defaultID : stored));
        });
        grid->addWidget(swatch, index / columns, index % columns);
        ++index;
    }
    return grid;
}

QWidget* MascotPicker::makeMouthSwitch() {
    auto* track = new Card({Theme::surface, Theme::border, 9});
    Accessibility::setLabel(*track, L10n::mascotMouth());
    track->setLayout(Stacks::row(0, {}, Stacks::padding(2, 2)));
    for (const MascotMouth mouth : MascotMouths::all) {
        const std::string_view value = MascotMouths::rawValue(mouth);
        const std::string title = mouth == MascotMouth::color ? L10n::mouthColor() : L10n::mouthMono();
        auto* segment =
            new FlatButton({.title = title, .leading = false}, FlatStyle::compactProminent(), [this, value] {
                settings_.setMouth(value);
                showChoices();
            });
        segment->setCheckable(true);
        updates_.emplace_back([this, segment, value] {
            constexpr FlatStyle unchosen{Theme::clear, Theme::text, Theme::clear, true};
            segment->setChecked(settings_.mouth() == value);
            segment->setFlatStyle(segment->isChecked() ? FlatStyle::compactProminent() : unchosen);
        });
        track->layout()->addWidget(segment);
    }
    return track;
}

void MascotPicker::showChoices() {
    for (const auto& showChoice : updates_) showChoice();
}

} // namespace tolvi
