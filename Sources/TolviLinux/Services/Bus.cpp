#include "TolviLinux/Services/Bus.h"

#include "TolviBase/System/ScopeExit.h"
#include "TolviBase/Values/Numbers.h"

#include <systemd/sd-bus.h>

namespace tolvi {
namespace {

const char* orAny(const std::string& name) {
    return name.empty() ? nullptr : name.c_str();
}

BusObject propertiesOf(BusObject object) {
    object.interface = "org.freedesktop.DBus.Properties";
    return object;
}

/// Null when the values do not fit the signature.
sd_bus_message* newCall(sd_bus* bus, const BusObject& object, const std::string& method, std::string_view signature,
                        const Json::Array& values) {
    sd_bus_message* request = nullptr;
    if (sd_bus_message_new_method_call(bus, &request, object.service.c_str(), object.path.c_str(),
                                       object.interface.c_str(), method.c_str()) < 0 ||
        sd_bus_message_set_auto_start(request, object.mayStart) < 0 ||
        !BusMessage::append(request, signature, values)) {
        return sd_bus_message_unref(request);
    }
    return request;
}

std::uint64_t microseconds(Seconds timeout) {
    // Zero would mean the library's own 25 s.
    return std::max<std::uint64_t>(clampedCast<std::uint64_t>(timeout.count() * 1e6), 1);
}

sd_bus* connectTo(const std::string& address) {
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) >= 0 && sd_bus_set_address(bus, address.c_str()) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 &&
        sd_bus_start(bus) >= 0) {
        return bus;
    }
    return sd_bus_unref(bus);
}

} // namespace

Bus::~Bus() {
    sd_bus_close_unref(bus_);
}

BusReply Bus::call(const BusObject& object, const std::string& method, std::string_view signature,
                   const Json::Array& values, Seconds timeout) {
    return std::move(callAll({{object, method, std::string(signature), values}}, timeout).front());
}

// A call sent on a new connection before the bus has answered its greeting now and then gets no answer (measured: about
// one first call in fifty to the secret service), so the greeting is awaited first.
bool Bus::awaitGreeting(Deadline deadline) {
    while (sd_bus_is_ready(bus_) <= 0) {
        if (sd_bus_is_open(bus_) <= 0 || deadline.hasPassed()) return false;
        const int processed = sd_bus_process(bus_, nullptr);
        if (processed < 0) return false;
        if (processed > 0) continue;
        const int waited = sd_bus_wait(bus_, microseconds(deadline.remaining()));
        if (waited < 0 && waited != -EINTR) return false;
    }
    return true;
}

std::vector<BusReply> Bus::callAll(const std::vector<BusCall>& calls, Seconds timeout) {
    struct Awaited {
        BusReply reply{SD_BUS_ERROR_FAILED};
        sd_bus_slot* slot = nullptr;
        std::size_t* left = nullptr;
    };
    const std::scoped_lock lock(mutex_);
    const Deadline deadline(timeout);
    if (!connection() || !awaitGreeting(deadline))
        return std::vector<BusReply>(calls.size(), BusReply{SD_BUS_ERROR_NO_SERVER});
    std::vector<Awaited> awaited(calls.size());
    std::size_t left = 0;
    const ScopeExit release([&] {
        // An answer that comes later finds no slot.
        for (Awaited& each : awaited) sd_bus_slot_unref(each.slot);
        if (queue_) queue_->async([this] { dispatch(); });
    });
    const auto answered = [](sd_bus_message* message, void* context, sd_bus_error*) {
        auto* each = static_cast<Awaited*>(context);
        const sd_bus_error* error = sd_bus_message_get_error(message);
        each->reply =
            error ? BusReply{error->name ? error->name : SD_BUS_ERROR_FAILED} : BusReply{"", BusMessage::read(message)};
        --*each->left;
        return 0;
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const BusCall& call = calls[i];
        sd_bus_message* request = newCall(bus_, call.object, call.method, call.signature, call.values);
        const ScopeExit unref([&] { sd_bus_message_unref(request); });
        Awaited& each = awaited[i];
        if (!request) {
            each.reply.error = SD_BUS_ERROR_INVALID_ARGS;
            continue;
        }
        each.left = &left;
        if (sd_bus_call_async(bus_, &each.slot, request, answered, &each, microseconds(deadline.remaining())) >= 0) {
            each.reply.error = noReply;
            ++left;
        }
    }
    // The library answers a call that a broken connection leaves with an error of its own, and one that times out
    // mostly does too; but once a call to a peer that reads nothing (a stopped process) had timed out, it was seen to
    // wait on with no end. So the wait ends at the deadline, whatever the library does: a call still unanswered then
    // has no reply, and its slot goes.
    while (left > 0) {
        const int processed = sd_bus_process(bus_, nullptr);
        if (processed < 0) break;
        if (processed > 0) continue;
        if (deadline.hasPassed()) break;
        // A signal to the process interrupts the wait, and not the calls.
        if (const int waited = sd_bus_wait(bus_, microseconds(deadline.remaining())); waited < 0 && waited != -EINTR)
            break;
    }
    std::vector<BusReply> replies;
    replies.reserve(awaited.size());
    for (Awaited& each : awaited) replies.push_back(std::move(each.reply));
    return replies;
}

bool Bus::send(const BusObject& object, const std::string& method, std::string_view signature,
               const Json::Array& values) {
    const std::scoped_lock lock(mutex_);
    const Deadline deadline(defaultTimeout);
    if (!connection() || !awaitGreeting(deadline)) return false;
    sd_bus_message* request = newCall(bus_, object, method, signature, values);
    const ScopeExit release([&] { sd_bus_message_unref(request); });
    return request && sd_bus_message_set_expect_reply(request, 0) >= 0 && sd_bus_send(bus_, request, nullptr) >= 0 &&
           flush(deadline);
}

// The library's own flush waits with no bound for a bus that has stopped reading.
bool Bus::flush(Deadline deadline) {
    for (std::uint64_t queued = 0; sd_bus_get_n_queued_write(bus_, &queued) >= 0 && queued > 0;) {
        if (deadline.hasPassed()) return false;
        const int processed = sd_bus_process(bus_, nullptr);
        if (processed < 0) return false;
        if (processed > 0) continue;
        if (const int waited = sd_bus_wait(bus_, microseconds(deadline.remaining())); waited < 0 && waited != -EINTR)
            return false;
    }
    return sd_bus_is_open(bus_) > 0;
}

BusCall BusCall::property(const BusObject& object, const std::string& name) {
    return {propertiesOf(object), "Get", "ss", {object.interface, name}};
}

Json Bus::property(const BusObject& object, const std::string& name, Seconds timeout) {
    const BusCall get = BusCall::property(object, name);
    return call(get.object, get.method, get.signature, get.values, timeout).value();
}

Json Bus::properties(const BusObject& object, Seconds timeout) {
    return call(propertiesOf(object), "GetAll", "s", {object.interface}, timeout).value();
}

bool Bus::onSignal(SerialQueue& queue, const BusObject& sender, const std::string& name, SignalHandler handler) {
    const std::scoped_lock lock(mutex_);
    if (!connection()) return false;
    matches_.push_back({*this, std::move(handler)});
    const auto received = [](sd_bus_message* message, void* context, sd_bus_error*) {
        // A task of its own, so that the handler runs outside the lock and may make calls.
        auto* match = static_cast<Match*>(context);
        match->bus.queue_->async([match, values = BusMessage::read(message)] { match->handler(values); });
        return 0;
    };
    if (sd_bus_match_signal(bus_, nullptr, orAny(sender.service), orAny(sender.path), sender.interface.c_str(),
                            name.c_str(), received, &matches_.back()) < 0) {
        return false;
    }
    queue_ = &queue;
    if (!incoming_) incoming_.emplace(queue, sd_bus_get_fd(bus_), [this] { dispatch(); });
    queue.async([this] { dispatch(); });
    return true;
}

sd_bus* Bus::connection() {
    if (bus_ && sd_bus_is_open(bus_) <= 0 && !queue_) bus_ = sd_bus_close_unref(bus_);
    if (bus_) return bus_;
    if (!address_.empty()) return bus_ = connectTo(address_);
    (kind_ == Kind::session ? sd_bus_open_user : sd_bus_open_system)(&bus_);
    return bus_;
}

void Bus::dispatch() {
    const std::scoped_lock lock(mutex_);
    while (sd_bus_process(bus_, nullptr) > 0) {
    }
    if (sd_bus_is_open(bus_) <= 0) incoming_.reset();
}

} // namespace tolvi
