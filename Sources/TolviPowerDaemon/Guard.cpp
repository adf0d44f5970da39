#include "TolviPowerDaemon/Guard.h"

#include "TolviPowerDaemon/Log.h"

#include <fmt/core.h>

namespace tolvi::PowerDaemon {

using PowerProtocol::Reply;

Guard::Guard(Power& power, RecordFile record, std::function<Seconds()> now)
    : power_(power), record_(std::move(record)), now_(std::move(now)), idleSince_(now_()) {}

void Guard::recover() {
    if (!record_.read()) return;
    log("a hold was left behind; sleep back");
    revert("recovered");
}

Reply Guard::hold(ClientId client, std::int64_t floor) {
    if (holder_ && holder_ != client) return {false, "busy"};
    const int clampedFloor = PowerGuardPolicy::clampedFloor(floor);
    if (const auto verdict = PowerGuardPolicy::check(power_.facts(), clampedFloor, 0s)) {
        if (settingBefore()) revert(rawValue(*verdict));
        return {false, std::string(rawValue(*verdict))};
    }

    heldPrevious_ = settingBefore();
    if (!heldPrevious_) {
        if (Reply taken = takeNewHold(); !taken.ok) return taken;
    } else if (power_.isSleepDisabled() != true && !setSleepDisabled(true)) {
        // What was pending is adopted, but a failed take or revert can have left sleep on.
        return {false, "pmset"};
    }
    holder_ = client;
    floor_ = clampedFloor;
    lastBeat_ = now_();
    return {true};
}

Reply Guard::takeNewHold() {
    const auto previous = power_.isSleepDisabled();
    if (!previous) return {false, "unreadable"};
    if (!record_.write({*previous, Clock::wall().count()})) return {false, "record"};
    heldPrevious_ = previous;
    if (!*previous && !setSleepDisabled(true)) {
        static_cast<void>(power_.setSleepDisabled(false));
        if (power_.isSleepDisabled() == false) forget();
        return {false, "pmset"};
    }
    log("sleep disabled (closed lid) for a Tolvi client");
    return {true};
}

bool Guard::heartbeat(ClientId client) {
    if (holder_ != client) return false;
    lastBeat_ = now_();
    return true;
}

void Guard::clientGone(ClientId client) {
    if (holder_ == client) revert("client gone");
}

bool Guard::revert(std::string_view reason) {
    holder_.reset();
    idleSince_ = now_();
    const auto previous = settingBefore();
    if (!previous) return true;
    if (!*previous && !setSleepDisabled(false)) {
        log(fmt::format("could not re-enable sleep ({}); retrying", reason));
        return false;
    }
    forget();
    log(fmt::format("sleep enabled again ({})", reason));
    return true;
}

Guard::Next Guard::tick() {
    if (holder_) {
        if (const auto verdict = PowerGuardPolicy::check(power_.facts(), floor_, now_() - lastBeat_))
            revert(rawValue(*verdict));
    } else if (settingBefore()) {
        revert("retry");
    } else if (now_() - idleSince_ > PowerGuardPolicy::idleExit) {
        return Next::exit;
    }
    return Next::stay;
}

std::optional<bool> Guard::settingBefore() const {
    if (heldPrevious_) return heldPrevious_;
    if (const auto record = record_.read()) return record->previous;
    return std::nullopt;
}

bool Guard::setSleepDisabled(bool disabled) {
    return power_.setSleepDisabled(disabled) && power_.isSleepDisabled() == disabled;
}

void Guard::forget() {
    heldPrevious_.reset();
    record_.remove();
}

} // namespace tolvi::PowerDaemon
