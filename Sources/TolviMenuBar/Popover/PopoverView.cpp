#include "TolviMenuBar/Popover/PopoverView.h"

#include "TolviHostKit/API/ArrangeAPI.h"
#include "TolviMenuBar/Consent/ListenSharing.h"
#include "TolviMenuBar/Consent/ScreenSharing.h"
#include "TolviMenuBar/Drivers/CameraDriver.h"
#include "TolviMenuBar/Popover/MascotPicker.h"
#include "TolviMenuBar/Popover/PopoverModel.h"
#include "TolviMenuBar/Setup/SystemSetup.h"
#include "TolviPanel/SensitiveCopy.h"
#include "TolviPlatform/Application/Workspace.h"

#include <QGuiApplication>

namespace tolvi {
namespace {

void copyText(const std::string& text, bool sensitive) {
    QClipboard& clipboard = *QGuiApplication::clipboard();
    if (sensitive) return SensitiveCopy::copySecret(text, clipboard);
    SensitiveCopy::write(text, false, clipboard);
}

} // namespace

PopoverView::PopoverView(AppContext& context, SystemSetup& setup, ListenSharing& listen, ScreenSharing& screen,
                         SettingsMenu settingsMenu)
    : context_(context), setup_(setup), listen_(listen), screen_(screen), settingsMenu_(std::move(settingsMenu)),
      poller_(context.host, [this] { invalidate(); }),
      panel_(new QuickPanel(actions(), context.platform.desktopPreferences(),
                            {.lookPicker = [&context] { return new MascotPicker(context.settings); }})),
      window_(panel_, [this](bool visible) { setVisible(visible); }) {
    render_.setSingleShot(true);
    render_.callOnTimeout(this, &PopoverView::render);
    // A coarse timer may fire a twentieth of its interval early or late; the loop keeps to the second.
    loop_.setTimerType(Qt::PreciseTimer);
    loop_.callOnTimeout(this, &PopoverView::tick);
    arrangeLineEnd_.setSingleShot(true);
    arrangeLineEnd_.callOnTimeout(this, [this] {
        arrangeLine_.reset();
        invalidate();
    });
    connect(&context.host, &HostProcess::changed, this, [this] {
        if (!std::exchange(wasRunning_, context_.host.isRunning())) refreshPairCode();
        invalidate();
    });
}

QuickPanelActions PopoverView::actions() {
    HostProcess& host = context_.host;
    QuickPanelActions actions{
        .openStudio = [this] { context_.openStudio({}); },
        .openDev = [this] { context_.openStudio("dev"); },
        .openDock = [this] { settingsMenu_.openDock(); },
        .copy = copyText,
        .restart = [&host] { host.restart(); },
        .showSettings = [this](Rect anchor) { showSettings(anchor); },
        .chooseKeepAwakeMode = [this](Rect anchor) { chooseKeepAwakeMode(anchor); },
        .setSwitch = [this](const QuickPanelAPI::Switch& change) { poller_.set(change); },
        .focusAgent =
            [&host](const auto& id) { host.send(QuickPanelAPI::focusRequest(host.endpoint(), host.ticket(), id)); },
        .stopListening = [this] { listen_.stopListening(); },
        .quit = context_.quit,
        .toggleScreen = [this] { screen_.isSharing() ? screen_.stopSharing() : screen_.startSharing(); },
    };
    addPairingActions(actions);
    addWindowActions(actions);
    return actions;
}

void PopoverView::addPairingActions(QuickPanelActions& actions) {
    PairCodeKeeper& pairing = context_.host.pairing();
    actions.retryPairing = [&pairing] { pairing.refreshPairCode(true); };
    actions.revealPairing = [this, &pairing] {
        pairingShown_ = true;
        pairing.refreshPairCode(true);
    };
    actions.pairingClosed = [this] { pairingShown_ = false; };
}

void PopoverView::addWindowActions(QuickPanelActions& actions) {
    HostProcess& host = context_.host;
    actions.arrangeSteps = [this] { context_.openStudio("layouts"); };
    actions.arrange = [this, &host] {
        if (!setup_.permissions.accessibility()) return context_.openStudio("layouts");
        arrange(ArrangeAPI::runRequest(host.endpoint(), std::nullopt, host.ticket()), false);
    };
    actions.undoArrange = [this, &host] { arrange(ArrangeAPI::undoRequest(host.endpoint(), host.ticket()), true); };
    actions.mosaicLayout = [&host](const std::string& layout) {
        host.send(ArrangeAPI::mosaicLayoutRequest(host.endpoint(), layout, host.ticket()));
    };
    actions.mosaicScope = [&host](const std::string& item) {
        host.send(ArrangeAPI::mosaicScopeRequest(host.endpoint(), item, host.ticket()));
    };
    actions.mosaicPause = [&host](bool pause) {
        host.send(ArrangeAPI::mosaicPauseRequest(host.endpoint(), pause, host.ticket()));
    };
}

void PopoverView::showSettings(const Rect& anchor) {
    PopupMenu::show(settingsMenu_.items(), window_, window_.menuAnchor(anchor), [this] {
        settingsMenu_.cameraDriver.refresh();
        // For the login item's error.
        invalidate();
    });
}

void PopoverView::chooseKeepAwakeMode(const Rect& anchor) {
    const auto& snapshot = poller_.snapshot();
    if (!snapshot || !snapshot->keepAwake) return;
    const auto choose = [this](std::string_view mode) { poller_.set(QuickPanelAPI::Switch::keepAwake(mode)); };
    PopupMenu::show(KeepAwakeMenu::items(snapshot->keepAwake->mode, choose), window_, window_.menuAnchor(anchor));
}

void PopoverView::arrange(const std::optional<HostRequest>& request, bool undone) {
    if (!request || std::exchange(arranging_, true)) return;
    invalidate();
    context_.host.send(request, this, [this, undone](const HostReply& reply) {
        arranging_ = false;
        arrangeLine_ = QuickPanelRows::arrangeLine(QuickPanelAPI::ArrangeOutcome::parse(reply), undone);
        arrangeLine_->steps ? arrangeLineEnd_.stop() : arrangeLineEnd_.start(arrangeLine_->undo ? 8s : 4s);
        poller_.refresh();
        invalidate();
    });
}

void PopoverView::setVisible(bool visible) {
    if (std::exchange(isVisible_, visible) == visible) return;
    context_.host.pairing().setPanelVisible(visible);
    panel_->setOnScreen(visible);
    if (!visible) return loop_.stop();
    setup_.login.refresh();
    ticks_ = 0;
    loop_.start(1s);
    tick();
    render();
}

void PopoverView::tick() {
    panel_->setHeightLimit(QuickPanelLayout::heightLimit(window_.visibleHeight()));
    if (ticks_++ % 2 == 0) {
        setup_.permissions.refresh(context_.host);
        if (context_.host.isRunning()) poller_.refresh();
    }
    refreshPairCode();
}

void PopoverView::refreshPairCode() {
    if (pairingShown_ && context_.host.isRunning()) context_.host.pairing().refreshPairCode(false);
}

void PopoverView::render() {
    if (!isVisible_) return;
    QuickPanelModel model = PopoverModel::gather(context_, setup_);
    if (context_.host.isRunning()) model.panel = poller_.snapshot();
    // The host offers the Dock's switch wherever it runs.
    if (model.panel && !context_.platform.workspace().hasDock()) model.panel->computerDock.reset();
    model.listen = listen_.panelLine();
    model.screen = screen_.panelLine();
    model.arrangeLine = arrangeLine_;
    model.arranging = arranging_;
    panel_->apply(model);
}

} // namespace tolvi
