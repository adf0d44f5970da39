#include "TolviLinux/Sound/MicServer/PlugInDevice.h"

#include "TolviBase/System/Files.h"
#include "TolviBase/Values/Numbers.h"
#include "TolviBase/Values/PropertyList.h"

#include <dlfcn.h>
#include <fmt/core.h>

namespace tolvi {
namespace {

using namespace AudioServer;

/// The sound server mixes for all recorders, so the device has this one client.
constexpr ClientId client = 1;

void check(Status status, std::string_view what) {
    if (status == Status::ok) return;
    throw std::runtime_error(fmt::format("the plug-in refused {}: {:08x}", what, static_cast<Code>(status)));
}

std::string text(const Uuid& id) {
    return fmt::format("{:08X}-{:04X}-{:04X}-{:04X}-{:04X}{:08X}", id[0], id[1] >> 16, id[1] & 0xFFFF, id[2] >> 16,
                       id[2] & 0xFFFF, id[3]);
}

Driver load(const Path& contents) {
    const Json info = PropertyList::parse(Files::read(contents / "Info.plist").value_or("")).value_or(nullptr);
    const auto library = info["CFBundleExecutable"].string();
    const auto factoryName = info["TolviPlugInFactories"][text(plugInType)].string();
    if (!library || !factoryName) throw std::runtime_error("the bundle names no audio server plug-in");

    void* handle = dlopen((contents / "MacOS" / *library).c_str(), RTLD_NOW | RTLD_LOCAL);
    auto* factory = handle ? reinterpret_cast<Factory*>(dlsym(handle, factoryName->c_str())) : nullptr;
    if (!factory) throw std::runtime_error(dlerror());
    Driver driver = factory(nullptr, &plugInType);
    if (!driver) throw std::runtime_error("the plug-in made no driver");
    check(driver->queryInterface(driver, &driverInterface, &driver), "its interface");
    return driver;
}

} // namespace

template <class T>
T PlugInDevice::property(ObjectId object, Selector selector) const {
    const Address address{selector, Scope::input};
    T value{};
    Size size = 0;
    check(driver_->getPropertyData(driver_, object, client, &address, 0, nullptr, sizeof value, &size, &value),
          "a property");
    return value;
}

PlugInDevice::PlugInDevice(const Path& contents) : driver_(load(contents)) {
    check(driver_->initialize(driver_, nullptr), "to start");
    device_ = property<ObjectId>(plugInObject, Selector::devices);
    stream_ = property<ObjectId>(device_, Selector::streams);

    const auto format = property<StreamFormat>(stream_, Selector::virtualFormat);
    if ((format.flags & StreamFormat::floatFlag) == 0 || format.bytesPerFrame != sizeof(float)) {
        throw std::runtime_error("the plug-in's format is not one channel of floats");
    }
    description_ = {.name = property<String>(device_, Selector::name),
                    .uid = property<String>(device_, Selector::deviceUid),
                    .manufacturer = property<String>(device_, Selector::manufacturer),
                    .sampleRate = roundedCast<int>(format.sampleRate)};
    check(driver_->addDeviceClient(driver_, device_, nullptr), "a client");
}

std::uint64_t PlugInDevice::start() {
    check(driver_->startIO(driver_, device_, client), "to record");
    double sampleTime = 0;
    std::uint64_t time = 0;
    std::uint64_t seed = 0;
    check(driver_->getZeroTimeStamp(driver_, device_, client, &sampleTime, &time, &seed), "its time");
    return time;
}

void PlugInDevice::read(std::span<float> frames) {
    const auto count = static_cast<Size>(frames.size());
    driver_->beginIOOperation(driver_, device_, client, readInput, count, nullptr);
    driver_->doIOOperation(driver_, device_, stream_, client, readInput, count, nullptr, frames.data(), nullptr);
    driver_->endIOOperation(driver_, device_, client, readInput, count, nullptr);
}

void PlugInDevice::stop() {
    driver_->stopIO(driver_, device_, client);
}

} // namespace tolvi
