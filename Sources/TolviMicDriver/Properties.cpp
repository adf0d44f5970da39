#include "TolviMicDriver/Properties.h"

#include "TolviMicDriver/Datagrams.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace tolvi::MicDriver {
namespace {

constexpr String manufacturer = "Tolvi";
constexpr String deviceUid = "io.tolvi.mic.device";
constexpr String modelUid = "io.tolvi.mic.model";
constexpr std::uint32_t inputDirection = 1;

constexpr double sampleRate = TLMIC_SAMPLE_RATE;
constexpr Range sampleRates{sampleRate, sampleRate};
constexpr StreamFormat format{.sampleRate = sampleRate,
                              .encoding = StreamFormat::linearPcm,
                              .flags = StreamFormat::floatFlag | StreamFormat::packedFlag,
                              .bytesPerPacket = 4,
                              .framesPerPacket = 1,
                              .bytesPerFrame = 4,
                              .channels = 1,
                              .bitsPerChannel = 32};

/// A caller's memory need not be aligned.
template <class T>
T load(const void* data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

template <class T>
Status give(PropertyRequest& request, const T& value) {
    request.size = sizeof value;
    if (!request.buffer) return Status::ok;
    if (request.capacity < sizeof value) return Status::badSize;
    std::memcpy(request.buffer, &value, sizeof value);
    return Status::ok;
}

Status giveNumber(PropertyRequest& request, std::uint32_t value) {
    return give(request, value);
}

/// No list here is longer than one. A buffer too small for it gets an empty list, and no error.
Status giveList(PropertyRequest& request, ObjectId member) {
    if (member == noObject || give(request, member) != Status::ok) request.size = 0;
    return Status::ok;
}

bool isWanted(const PropertyRequest& request, Code objectClass) {
    return tlmic_class_wanted(static_cast<const Code*>(request.qualifier), request.qualifierSize / sizeof(Code),
                              objectClass, Class::object);
}

Status giveDeviceForUid(PropertyRequest& request) {
    if (!request.buffer) return giveNumber(request, noObject);
    if (!request.qualifier || request.qualifierSize != sizeof(String)) return Status::badSize;
    const auto* uid = load<String>(request.qualifier);
    return giveNumber(request, uid && std::string_view(uid) == deviceUid ? deviceObject : noObject);
}

Status plugInProperty(PropertyRequest& request) {
    switch (request.address->selector) {
    case Selector::baseClass: return giveNumber(request, Class::object);
    case Selector::objectClass: return giveNumber(request, Class::plugIn);
    case Selector::owner: return giveNumber(request, noObject);
    case Selector::manufacturer: return give(request, manufacturer);
    case Selector::ownedObjects: return giveList(request, isWanted(request, Class::device) ? deviceObject : noObject);
    case Selector::devices: return giveList(request, deviceObject);
    case Selector::deviceForUid: return giveDeviceForUid(request);
    case Selector::resourceBundle: return give<String>(request, "");
    default: return Status::unknownProperty;
    }
}

Status deviceProperty(PropertyRequest& request, const DeviceFacts& device) {
    const Scope scope = request.address->scope;
    const ObjectId stream = scope == Scope::input || scope == Scope::global ? streamObject : noObject;
    switch (request.address->selector) {
    case Selector::baseClass: return giveNumber(request, Class::object);
    case Selector::objectClass: return giveNumber(request, Class::device);
    case Selector::owner: return giveNumber(request, plugInObject);
    case Selector::name: return give(request, device.name ? device.name : tlmic_device_name(nullptr));
    case Selector::manufacturer: return give(request, manufacturer);
    case Selector::ownedObjects: return giveList(request, isWanted(request, Class::stream) ? stream : noObject);
    case Selector::controls: return giveList(request, noObject);
    case Selector::deviceUid: return give(request, deviceUid);
    case Selector::modelUid: return give(request, modelUid);
    case Selector::transport: return giveNumber(request, code("virt"));
    case Selector::relatedDevices: return giveList(request, deviceObject);
    case Selector::isAlive: return giveNumber(request, 1);
    case Selector::isRunning: return giveNumber(request, device.isRunning);
    case Selector::canBeDefault: return giveNumber(request, scope == Scope::input);
    case Selector::clockDomain:
    case Selector::canBeSystemDefault:
    case Selector::latency:
    case Selector::safetyOffset:
    case Selector::isHidden: return giveNumber(request, 0);
    case Selector::streams: return giveList(request, stream);
    case Selector::sampleRate: return give(request, sampleRate);
    case Selector::sampleRates: return give(request, sampleRates);
    case Selector::zeroTimeStampPeriod: return giveNumber(request, timeStampPeriod);
    case Selector::stereoChannels: return give(request, std::array<std::uint32_t, 2>{1, 1});
    case Selector::channelLayout: return give(request, ChannelLayout{.label = ChannelLayout::monoLabel});
    default: return Status::unknownProperty;
    }
}

Status streamProperty(PropertyRequest& request) {
    switch (request.address->selector) {
    case Selector::baseClass: return giveNumber(request, Class::object);
    case Selector::objectClass: return giveNumber(request, Class::stream);
    case Selector::owner: return giveNumber(request, deviceObject);
    case Selector::ownedObjects: return giveList(request, noObject);
    case Selector::isActive:
    case Selector::startingChannel: return giveNumber(request, 1);
    case Selector::direction: return giveNumber(request, inputDirection);
    case Selector::terminal: return giveNumber(request, code("micr"));
    case Selector::latency: return giveNumber(request, 0);
    case Selector::virtualFormat:
    case Selector::physicalFormat: return give(request, format);
    case Selector::virtualFormats:
    case Selector::physicalFormats: return give(request, RangedFormat{format, sampleRates});
    default: return Status::unknownProperty;
    }
}

bool isOurFormat(const StreamFormat& other) {
    return other.sampleRate == format.sampleRate && other.encoding == format.encoding && other.flags == format.flags &&
           other.bytesPerFrame == format.bytesPerFrame && other.channels == format.channels &&
           other.bitsPerChannel == format.bitsPerChannel;
}

} // namespace

Status property(PropertyRequest& request, const DeviceFacts& device) {
    if (!request.address) return Status::illegalOperation;
    switch (request.object) {
    case plugInObject: return plugInProperty(request);
    case deviceObject: return deviceProperty(request, device);
    case streamObject: return streamProperty(request);
    default: return Status::badObject;
    }
}

Status setProperty(ObjectId object, const Address* address, Size size, const void* data) {
    if (!address || !data) return Status::illegalOperation;
    const Selector selector = address->selector;
    if (object == streamObject && (selector == Selector::virtualFormat || selector == Selector::physicalFormat)) {
        if (size != sizeof format) return Status::badSize;
        return isOurFormat(load<StreamFormat>(data)) ? Status::ok : Status::unsupportedFormat;
    }
    if (object == deviceObject && selector == Selector::sampleRate) {
        if (size != sizeof sampleRate) return Status::badSize;
        return load<double>(data) == sampleRate ? Status::ok : Status::unsupportedFormat;
    }
    PropertyRequest request{object, address};
    const Status status = property(request, {});
    return status == Status::ok ? Status::unsupportedOperation : status;
}

} // namespace tolvi::MicDriver

const char* tlmic_device_name(const char* language) {
    const std::string_view tag = language ? language : "";
    const std::string_view first = tag.substr(0, tag.find_first_of("-_"));
    const bool isSpanish =
        first.size() == 2 && (first[0] == 'e' || first[0] == 'E') && (first[1] == 's' || first[1] == 'S');
    return isSpanish ? "Tolvi Micrófono" : "Tolvi Microphone";
}

bool tlmic_class_wanted(const std::uint32_t* wanted, std::uint32_t count, std::uint32_t objectClass,
                        std::uint32_t baseClass) {
    if (!wanted || count == 0) return true;
    return std::any_of(wanted, wanted + count, [&](std::uint32_t id) { return id == objectClass || id == baseClass; });
}
