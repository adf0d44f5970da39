#include "Support/StubService.h"

#include <systemd/sd-bus.h>

namespace tolvi::test {
namespace {

void send(sd_bus_message* message, std::string_view signature, const Json::Array& values) {
    const bool isSent = BusMessage::append(message, signature, values) && sd_bus_send(nullptr, message, nullptr) >= 0;
    sd_bus_message_unref(message);
    if (!isSent) throw std::runtime_error("the stub service cannot send " + Json(values).text());
}

} // namespace

StubService::StubService(const Sandbox& sandbox, const std::string& name) {
    const auto received = [](sd_bus_message* message, void* self, sd_bus_error*) {
        return static_cast<StubService*>(self)->answer(message);
    };
    if (sd_bus_new(&bus_) < 0 ||
        sd_bus_set_address(bus_, sandbox.environment.at("DBUS_SESSION_BUS_ADDRESS").c_str()) < 0 ||
        sd_bus_set_bus_client(bus_, 1) < 0 || sd_bus_start(bus_) < 0 ||
        sd_bus_add_filter(bus_, nullptr, received, this) < 0 || sd_bus_request_name(bus_, name.c_str(), 0) < 0) {
        throw std::runtime_error("cannot serve " + name + "; has the sandbox's bus been started?");
    }
    onCall("Get", "v", [this](const Json::Array& arguments) -> std::optional<Json::Array> {
        const Json& value = properties_[arguments.at(1).string().value()];
        if (value.isNull()) return std::nullopt;
        return Json::Array{value};
    });
    onCall("GetAll", "a{sv}", [this](const Json::Array&) { return Json::Array{properties_}; });
    queue_.sync([this] {
        incoming_.emplace(queue_, sd_bus_get_fd(bus_), [this] { process(); });
        process();
    });
}

StubService::~StubService() {
    queue_.stop();
    sd_bus_flush_close_unref(bus_);
}

void StubService::onCall(const std::string& method, const std::string& replySignature, Method handler) {
    queue_.sync([&] { methods_[method] = {replySignature, std::move(handler)}; });
}

void StubService::setProperty(const std::string& name, std::string_view signature, Json value) {
    queue_.sync([&] { properties_.set(name, BusMessage::variant(signature, std::move(value))); });
}

void StubService::emit(const std::string& path, const std::string& interface, const std::string& signal,
                       std::string_view signature, const Json::Array& values) {
    queue_.sync([&] {
        sd_bus_message* message = nullptr;
        sd_bus_message_new_signal(bus_, &message, path.c_str(), interface.c_str(), signal.c_str());
        send(message, signature, values);
    });
}

std::vector<Json::Array> StubService::calls(const std::string& method) {
    std::vector<Json::Array> result;
    queue_.sync([&] { result = calls_[method]; });
    return result;
}

int StubService::answer(sd_bus_message* request) {
    if (sd_bus_message_is_method_call(request, nullptr, nullptr) <= 0) return 0;
    const std::string name = sd_bus_message_get_member(request);
    const Json::Array& arguments = calls_[name].emplace_back(BusMessage::read(request));
    const auto method = methods_.find(name);
    const auto values = method == methods_.end() ? std::nullopt : method->second.second(arguments);
    if (!values) {
        sd_bus_reply_method_errorf(request, SD_BUS_ERROR_FAILED, "refused");
        return 1;
    }
    sd_bus_message* reply = nullptr;
    sd_bus_message_new_method_return(request, &reply);
    send(reply, method->second.first, *values);
    return 1;
}

void StubService::process() {
    while (sd_bus_process(bus_, nullptr) > 0) {
    }
    if (sd_bus_is_open(bus_) <= 0) incoming_.reset();
}

} // namespace tolvi::test
