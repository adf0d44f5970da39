#include "TolviMenuBar/AppDelegate.h"

#include "TolviBase/System/ChildProcess.h"
#include "TolviCore/Status.h"
#include "TolviHostKit/Setup/SetupAPI.h"
#include "TolviListen/Sound/ListenMuteRecord.h"
#include "TolviMenuBar/Popover/PopoverView.h"
#include "TolviMenuBar/Shell/MenuBarIcon.h"
#include "TolviPanel/Controls/PlainText.h"
#include "TolviPlatform/Application/WindowServices.h"
#include "TolviPlatform/Application/Workspace.h"
#include "TolviPlatform/VirtualDisplays.h"

#include <QApplication>
#include <QFile>
#include <QIcon>

namespace tolvi {
namespace {

constexpr int setupAttempts = 60;
constexpr Seconds leftoverTime = 5s;

/// Any thread may call it, also before the event loop runs. Qt's own `quit` would close the open alerts, as denials.
void leaveEventLoop() {
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(); }, Qt::QueuedConnection);
}

} // namespace

AppDelegate::AppDelegate(ApplicationPlatform& platform, ReleaseSetup release)
    : theme_(platform.desktopPreferences()), context_{.platform = platform,
                                                      .host = host_,
                                                      .bundle = AppBundle::main(),
                                                      .openStudio = [this](auto screen) { studio_.open(screen); },
                                                      .quit = leaveEventLoop},
      updater_(context_, std::move(release)) {
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(QFile::decodeName((context_.bundle.resources() / "Tolvi.svg").c_str())));
    listen_.onChange = screen_.onChange = setup_.permissions.onChange = [this] { invalidatePopover(); };
    context_.settings.onChange = [this] {
        hostEvents_.preferencesChanged();
        invalidatePopover();
    };
    connect(&host_, &HostProcess::changed, this, &AppDelegate::sendWaitingFiles);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::start() {
    signals_.emplace(SignalWatch::termination(signalQueue_, leaveEventLoop));
    reclaimLeftovers();
    host_.start();
    hostEvents_.start();
    showStatusItem();
    if (context_.bundle.identifier) context_.platform.workspace().registerApplication();
    listen_.start();
    screen_.start();
    remotePairing_.start();
    cableConsent_.start();
    openSetupOnFirstLaunch(0);
    updater_.start();
}

void AppDelegate::reclaimLeftovers() {
    context_.platform.virtualDisplays().reclaim();
    const auto folder = ThisProcess::privateFolder();
    if (!folder) return;
    // The helper speaks to the sound server; the application does not.
    const Path helper = ThisProcess::executable().parent_path() / "TolviHelper";
    for (const auto& [facts, record] : ListenMuteRecord::orphans(*folder)) {
        const Words restore{helper, "audio-mute-restore", "--device", facts.device, "--muted", "0"};
        const auto result =
            facts.was ? ChildProcess::Result{} : ChildProcess::run({.words = restore}, Deadline(leftoverTime));
        // An output that is gone has nothing to put back; a server that did not answer may yet.
        if (result && (result->status == Status::done || result->status == Status::unavailable)) record.remove();
    }
}

void AppDelegate::shutDown() {
    context_.alerts.discardAll();
    hostEvents_.stop();
    listen_.stop();
    screen_.stop();
    remotePairing_.stop();
    cableConsent_.stop();
    host_.stop(true);
    studio_.close();
}

void AppDelegate::receive(const std::vector<Path>& files) {
    waitingFiles_.insert(waitingFiles_.end(), files.begin(), files.end());
    sendWaitingFiles();
}

HostEventRoutes AppDelegate::routes() {
    return {
        .translate = L10n::t,
        .noticesEnabled = [this] { return context_.settings.hudEnabled(); },
        .onMic =
            [this](const HostEvent& event) {
                mic_.handle(event);
                // Over the question that it is about.
                if (event.is<HostEvent::MicConsent>()) micPort_.warnIfHeld();
                if (event.is<HostEvent::MicStarted>()) micPort_.started();
            },
        .onCamera = [this](const HostEvent& event) { camera_.handle(event); },
        .onTerminal = [this](const HostEvent& event) { termBanner_.handle(event); },
        .onAgentScreen = [this](const HostEvent& event) { agentNotice_.handle(event); },
        .onRemotePair = [this](const HostEvent& event) { remotePairing_.handle(event); },
        .onUpdate = [this](const HostEvent& event) { handleUpdate(event); },
        .showPill = [this](const HUDMessage& message) { context_.hud.show(message); },
        .showDrop = [this](const HUDMessage& message, const DropNotice& drop) { dropNotice_.show(message, drop); },
        .onNoticesDisabled =
            [this] {
                context_.hud.hideNow();
                dropNotice_.hideNow();
                updateNotice_.hideNow();
            },
        .onStreamEnded =
            [this] {
                termBanner_.hideBanner();
                agentNotice_.hide();
                mic_.hide();
                micPort_.forget();
                camera_.hide();
            },
    };
}

void AppDelegate::handleUpdate(const HostEvent& event) {
    const auto* install = std::get_if<HostEvent::UpdateInstall>(&event.value);
    if (!install) return updateNotice_.show(event);
    updater_.install(install->version, install->unattended);
}

void AppDelegate::showStatusItem() {
    statusItem_ = context_.platform.windowServices().showStatusItem(
        MenuBarIcon::statusIcon(), {.label = L10n::productName(),
                                    .pressed = [this](Rect frame) { popover().toggle(frame); },
                                    .dropped = [this](const std::vector<Path>& files) { receive(files); }});
}

PopoverView& AppDelegate::popover() {
    if (!popover_) {
        const SettingsMenu menu{.context = context_,
                                .login = setup_.login,
                                .micDriver = micDriver_,
                                .cameraDriver = cameraDriver_,
                                .sendToPhone = [this] { sender_.choose(); },
                                .checkUpdates = [this] { updater_.checkNow(); }};
        popover_ = std::make_unique<PopoverView>(context_, setup_, listen_, screen_, menu);
    }
    return *popover_;
}

void AppDelegate::invalidatePopover() {
    if (popover_) popover_->invalidate();
}

void AppDelegate::sendWaitingFiles() {
    if (host_.status().phase != HostProcess::Status::starting) sender_.send(std::exchange(waitingFiles_, {}));
}

void AppDelegate::openSetupOnFirstLaunch(int attempt) {
    if (attempt >= setupAttempts) return;
    const auto request = host_.isRunning() ? SetupAPI::request(host_.endpoint(), host_.ticket()) : std::nullopt;
    if (!request) return QTimer::singleShot(1s, this, [this, attempt] { openSetupOnFirstLaunch(attempt + 1); });
    host_.send(request, this, [this](const HostReply& reply) {
        if (SetupAPI::shouldOpen(reply) && !studio_.isOpen()) studio_.open();
    });
}

} // namespace tolvi
