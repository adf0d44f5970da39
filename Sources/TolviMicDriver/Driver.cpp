// The entries that the audio server calls. They carry no context but the table's own address, so the plug-in's state
// belongs to the process, and lasts until that ends.

#include "TolviMicDriver/Driver.h"

#include "TolviMicDriver/Feed.h"
#include "TolviMicDriver/Properties.h"
#include "TolviMicDriver/Reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <string_view>

namespace tolvi::MicDriver {
namespace {

extern const DriverInterface gInterface;
constexpr Driver gInterfacePointer = &gInterface;
constexpr double gHostTicksPerFrame = hostTicksPerSecond / TLMIC_SAMPLE_RATE;

std::atomic<std::uint32_t> gRefCount;

// Set by Initialize, before any IO.
Host* gHost;
String gDeviceName;
tlmic_shared* gShared;
tlmic_reader gReader;
tlmic_feed* gFeed;

// The lock orders starts and stops; readers of these two do without it.
std::mutex gIOLock;
std::atomic<std::uint64_t> gIOCount;
std::atomic<std::uint64_t> gAnchorHostTime;

bool isOurDevice(Driver driver, ObjectId device) {
    return driver == gInterfacePointer && device == deviceObject;
}

/// The entries that have nothing to do for our device.
template <class... Ignored>
Status acknowledge(Driver driver, ObjectId device, Ignored...) {
    return isOurDevice(driver, device) ? Status::ok : Status::badObject;
}

template <class... Ignored>
Status refuse(Ignored...) {
    return Status::unsupportedOperation;
}

/// The first language of the process's locale, without its character set.
std::array<char, 64> preferredLanguage() {
    std::array<char, 64> tag{};
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || *value == '\0') continue;
        const std::string_view list = value;
        list.substr(0, list.find_first_of(":.@")).copy(tag.data(), tag.size() - 1);
        break;
    }
    return tag;
}

/// TOLVI_MIC_PORT names another port, for a machine where the usual one is taken; the sender must be told the same.
std::uint16_t listeningPort() {
    const char* value = std::getenv("TOLVI_MIC_PORT");
    std::uint32_t port = 0;
    for (const char* digit = value; digit && *digit != '\0'; ++digit) {
        if (*digit < '0' || *digit > '9' || (port = port * 10 + static_cast<std::uint32_t>(*digit - '0')) > 65535)
            return TLMIC_PORT;
    }
    return port == 0 ? TLMIC_PORT : static_cast<std::uint16_t>(port);
}

Status TolviMic_QueryInterface(Driver driver, const Uuid* wanted, Driver* result) {
    if (driver != gInterfacePointer || !result) return Status::badObject;
    if (!wanted) return Status::illegalOperation;
    if (*wanted != baseInterface && *wanted != driverInterface) return Status::noInterface;
    ++gRefCount;
    *result = gInterfacePointer;
    return Status::ok;
}

std::uint32_t TolviMic_AddRef(Driver driver) {
    return driver == gInterfacePointer ? ++gRefCount : 0;
}

std::uint32_t TolviMic_Release(Driver driver) {
    if (driver != gInterfacePointer) return 0;
    for (std::uint32_t count = gRefCount; count > 0;) {
        if (gRefCount.compare_exchange_weak(count, count - 1)) return count - 1;
    }
    return 0;
}

Status TolviMic_Initialize(Driver driver, Host* host) {
    if (driver != gInterfacePointer) return Status::badObject;
    gHost = host;
    if (!gDeviceName) gDeviceName = tlmic_device_name(preferredLanguage().data());
    if (!gShared) gShared = tlmic_shared_create();
    if (!gShared) return Status::unspecified;
    tlmic_reader_reset(&gReader, gShared);
    if (!gFeed) gFeed = tlmic_feed_start(gShared, listeningPort());
    return Status::ok;
}

Status answer(PropertyRequest request, Size* size = nullptr) {
    const Status status = property(request, {gDeviceName, gIOCount > 0});
    if (status == Status::ok && size) *size = request.size;
    return status;
}

bool TolviMic_HasProperty(Driver driver, ObjectId object, ClientId, const Address* address) {
    return driver == gInterfacePointer && answer({object, address}) == Status::ok;
}

Status TolviMic_IsPropertySettable(Driver driver, ObjectId object, ClientId, const Address* address, bool* isSettable) {
    if (driver != gInterfacePointer) return Status::badObject;
    if (!isSettable) return Status::illegalOperation;
    const Status status = answer({object, address});
    if (status == Status::ok) *isSettable = false;
    return status;
}

Status TolviMic_GetPropertyDataSize(Driver driver, ObjectId object, ClientId, const Address* address,
                                    Size qualifierSize, const void* qualifier, Size* size) {
    if (driver != gInterfacePointer) return Status::badObject;
    if (!size) return Status::illegalOperation;
    return answer({object, address, qualifierSize, qualifier}, size);
}

Status TolviMic_GetPropertyData(Driver driver, ObjectId object, ClientId, const Address* address, Size qualifierSize,
                                const void* qualifier, Size capacity, Size* size, void* data) {
    if (driver != gInterfacePointer) return Status::badObject;
    if (!size || !data) return Status::illegalOperation;
    return answer({object, address, qualifierSize, qualifier, data, capacity}, size);
}

Status TolviMic_SetPropertyData(Driver driver, ObjectId object, ClientId, const Address* address, Size, const void*,
                                Size size, const void* data) {
    return driver == gInterfacePointer ? setProperty(object, address, size, data) : Status::badObject;
}

Status TolviMic_StartIO(Driver driver, ObjectId device, ClientId) {
    if (!isOurDevice(driver, device)) return Status::badObject;
    const std::lock_guard lock(gIOLock);
    if (gIOCount == std::numeric_limits<std::uint64_t>::max()) return Status::illegalOperation;
    if (gIOCount == 0) {
        gAnchorHostTime = hostTime();
        if (gShared) {
            tlmic_reader_reset(&gReader, gShared);
            tlmic_shared_set_reading(gShared, 1);
        }
    }
    ++gIOCount;
    return Status::ok;
}

Status TolviMic_StopIO(Driver driver, ObjectId device, ClientId) {
    if (!isOurDevice(driver, device)) return Status::badObject;
    const std::lock_guard lock(gIOLock);
    if (gIOCount == 0) return Status::illegalOperation;
    if (--gIOCount == 0 && gShared) tlmic_shared_set_reading(gShared, 0);
    return Status::ok;
}

Status TolviMic_GetZeroTimeStamp(Driver driver, ObjectId device, ClientId, double* sampleTime, std::uint64_t* time,
                                 std::uint64_t* seed) {
    if (!isOurDevice(driver, device)) return Status::badObject;
    if (!sampleTime || !time || !seed) return Status::illegalOperation;
    const auto stamp = tlmic_zero_timestamp(gAnchorHostTime, hostTime(), timeStampPeriod, gHostTicksPerFrame);
    *sampleTime = stamp.sample_time;
    *time = stamp.host_time;
    *seed = 1;
    return Status::ok;
}

Status TolviMic_WillDoIOOperation(Driver driver, ObjectId device, ClientId, Code operation, bool* willDo,
                                  bool* isInPlace) {
    if (!isOurDevice(driver, device)) return Status::badObject;
    if (willDo) *willDo = operation == readInput;
    if (isInPlace) *isInPlace = true;
    return Status::ok;
}

/// Runs on the audio server's real-time thread: no lock, no allocation.
Status TolviMic_DoIOOperation(Driver driver, ObjectId device, ObjectId stream, ClientId, Code operation, Size frames,
                              const CycleInfo*, void* mainBuffer, void*) {
    if (!isOurDevice(driver, device) || stream != streamObject) return Status::badObject;
    if (operation != readInput || !mainBuffer) return Status::ok;
    auto* out = static_cast<float*>(mainBuffer);
    if (gShared) {
        tlmic_reader_pull(&gReader, gShared, out, frames, hostTime());
    } else {
        std::fill_n(out, frames, 0.0F);
    }
    return Status::ok;
}

constinit const DriverInterface gInterface{
    .reserved = nullptr,
    .queryInterface = TolviMic_QueryInterface,
    .addRef = TolviMic_AddRef,
    .release = TolviMic_Release,
    .initialize = TolviMic_Initialize,
    .createDevice = refuse,
    .destroyDevice = refuse,
    .addDeviceClient = acknowledge,
    .removeDeviceClient = acknowledge,
    .performDeviceConfigurationChange = acknowledge,
    .abortDeviceConfigurationChange = acknowledge,
    .hasProperty = TolviMic_HasProperty,
    .isPropertySettable = TolviMic_IsPropertySettable,
    .getPropertyDataSize = TolviMic_GetPropertyDataSize,
    .getPropertyData = TolviMic_GetPropertyData,
    .setPropertyData = TolviMic_SetPropertyData,
    .startIO = TolviMic_StartIO,
    .stopIO = TolviMic_StopIO,
    .getZeroTimeStamp = TolviMic_GetZeroTimeStamp,
    .willDoIOOperation = TolviMic_WillDoIOOperation,
    .beginIOOperation = acknowledge,
    .doIOOperation = TolviMic_DoIOOperation,
    .endIOOperation = acknowledge,
};

} // namespace
} // namespace tolvi::MicDriver

tolvi::AudioServer::Driver TolviMic_Create(const void*, const tolvi::AudioServer::Uuid* type) {
    return type && *type == tolvi::AudioServer::plugInType ? tolvi::MicDriver::gInterfacePointer : nullptr;
}

tlmic_timestamp tlmic_zero_timestamp(std::uint64_t anchor, std::uint64_t now, std::uint32_t period,
                                     double ticksPerFrame) {
    const double periodTicks = ticksPerFrame * period;
    if (now <= anchor || !(periodTicks > 0)) return {0, anchor};
    const double periods = std::trunc(static_cast<double>(now - anchor) / periodTicks);
    return {period * periods, anchor + static_cast<std::uint64_t>(periodTicks * periods)};
}
