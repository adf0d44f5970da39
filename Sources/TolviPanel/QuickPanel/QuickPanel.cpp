#include "TolviPanel/QuickPanel/QuickPanel.h"

#include "TolviPanel/Controls/ScrollView.h"
#include "TolviPanel/Sections/ActivityRows.h"
#include "TolviPanel/Sections/Footer.h"
#include "TolviPanel/Sections/Header.h"
#include "TolviPanel/Sections/HostState.h"
#include "TolviPanel/Sections/PairingSection.h"
#include "TolviPanel/Sections/PermissionsRow.h"
#include "TolviPanel/Sections/PhonesCard.h"
#include "TolviPanel/Sections/TogglesCard.h"
#include "TolviPanel/Sections/WindowControls.h"

#include <QEvent>
#include <QPainter>

namespace tolvi {

QuickPanel::QuickPanel(QuickPanelActions actions, DesktopPreferences& preferences, QuickPanelOptions options)
    : actions_(std::move(actions)), preferences_(preferences), scrolling_(options.scrolling) {
    Accessibility::setRole(*this, QAccessible::Grouping);
    pairing_ =
        new PairingSection(actions_, preferences, [this] { pairing_->isOpen() ? closePairing() : openPairing(); });
    sections_ = {
        makeHeader(std::move(options.lookPicker)),
        makePermissionsRow(preferences, options.permissionsExpanded),
        makeInviteCard(),
        makePhonesCard(actions_),
        pairing_,
        makeListenRow(actions_),
        makeScreenRow(actions_),
        makeAgentsRow(actions_),
        makeTogglesCard(actions_, preferences),
        makeArrangeControls(actions_),
        makeMosaicControls(actions_),
        makeStartingRow(),
        makeRestartButton(actions_),
        makeFooter(actions_),
    };
    QBoxLayout* column = Stacks::column(8, {}, Stacks::padding(12, 12));
    for (Section* section : sections_) column->addWidget(section);
    content_ = Stacks::group(column);
    content_->installEventFilter(this);
    column->setSizeConstraint(QLayout::SetNoConstraint);
    if (scrolling_) {
        setLayout(Stacks::column(0, {new ScrollView(content_)}));
    } else {
        content_->setParent(this);
    }

    autoClose_.setSingleShot(true);
    autoClose_.setTimerType(Qt::PreciseTimer);
    autoClose_.setInterval(qRound(options.pairReveal / 1ms));
    autoClose_.callOnTimeout(this, [this] { closeUnattendedPairing(); });
    pairing_->setOpen(options.pairingRevealed);
    if (options.pairingRevealed && scrolling_) autoClose_.start();

    apply({});
    phoneCount_.reset();
}

void QuickPanel::apply(const QuickPanelModel& model) {
    for (Section* section : sections_) section->setHidden(!section->apply(model));
    fitToContent();

    // One more phone means that the code has done its work. This comes last, since it may bring a newer model.
    const std::size_t count = model.phones().size();
    const auto before = std::exchange(phoneCount_, count);
    if (scrolling_ && before && count > *before) closePairing();
}

void QuickPanel::setHeightLimit(double limit) {
    if (std::exchange(heightLimit_, limit) != limit) fitToContent();
}

void QuickPanel::setOnScreen(bool visible) {
    if (std::exchange(onScreen_, visible) && !visible && scrolling_) closePairing();
}

void QuickPanel::fitToContent() {
    // From the inside out. Qt would take a turn of the event loop for each level, and do nothing while hidden.
    const auto widgets = content_->findChildren<QWidget*>();
    for (auto widget = widgets.rbegin(); widget != widgets.rend(); ++widget) {
        if (QLayout* inner = (*widget)->layout()) inner->activate();
    }
    const int height = content_->heightForWidth(QuickPanelLayout::width);
    content_->resize(QuickPanelLayout::width, height);
    setFixedSize(QuickPanelLayout::width,
                 scrolling_ && heightLimit_ < height ? static_cast<int>(heightLimit_) : height);
}

bool QuickPanel::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) fitToContent();
    return false;
}

void QuickPanel::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Theme::bg.in(*this));
}

void QuickPanel::openPairing() {
    actions_.revealPairing();
    pairing_->setOpen(true);
    if (scrolling_) autoClose_.start();
}

void QuickPanel::closePairing() {
    if (!pairing_->isOpen()) return;
    autoClose_.stop();
    pairing_->setOpen(false);
    actions_.pairingClosed();
}

void QuickPanel::closeUnattendedPairing() {
    if (!preferences_.usesScreenReader() && !preferences_.navigatesByKeyboard()) closePairing();
}

} // namespace tolvi
