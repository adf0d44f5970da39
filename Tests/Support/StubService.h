#pragma once

#include "Support/Sandbox.h"
#include "TolviLinux/Services/Bus.h"

namespace tolvi::test {

/// A service on a sandbox's bus, served by a thread of the test. Every object path has the same methods and
/// properties. BusMessage.h says how values are written.
class StubService {
public:
    /// Gives the reply's values, or nothing for an error.
    using Method = std::function<std::optional<Json::Array>(const Json::Array& arguments)>;

    StubService(const Sandbox& sandbox, const std::string& name);
    ~StubService();

    void onCall(const std::string& method, const std::string& replySignature, Method handler);
    void setProperty(const std::string& name, std::string_view signature, Json value);
    void emit(const std::string& path, const std::string& interface, const std::string& signal,
              std::string_view signature = "", const Json::Array& values = {});

    /// The arguments of each call of a method so far.
    std::vector<Json::Array> calls(const std::string& method);

private:
    int answer(sd_bus_message* request);
    void process();

    sd_bus* bus_ = nullptr;
    std::map<std::string, std::pair<std::string, Method>> methods_;
    Json properties_ = Json::object();
    std::map<std::string, std::vector<Json::Array>> calls_;
    SerialQueue queue_{"stub-service"};
    std::optional<ReadWatch> incoming_;
};

} // namespace tolvi::test
