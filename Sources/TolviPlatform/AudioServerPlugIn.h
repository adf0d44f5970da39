#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

/// What an audio server and the plug-ins that it loads agree on. A plug-in is a tree of objects with properties, and a
/// table of entries through which the server reads them and runs a device's IO.
namespace tolvi::AudioServer {

/// Four characters, the first in the highest byte.
using Code = std::uint32_t;

consteval Code code(const char (&text)[5]) {
    return static_cast<Code>(text[0] << 24 | text[1] << 16 | text[2] << 8 | text[3]);
}

enum class Status : std::uint32_t {
    ok = 0,
    badObject = code("!obj"),
    badSize = code("!siz"),
    illegalOperation = code("nope"),
    unknownProperty = code("who?"),
    unspecified = code("what"),
    unsupportedFormat = code("!dat"),
    unsupportedOperation = code("unop"),
    noInterface = 0x80000004,
};

using Uuid = std::array<std::uint32_t, 4>;
inline constexpr Uuid plugInType{0x443ABAB8, 0xE7B3491A, 0xB985BEB9, 0x187030DB};
inline constexpr Uuid baseInterface{0, 0, 0xC0000000, 0x00000046};
inline constexpr Uuid driverInterface{0xEEA5773D, 0xCC4349F1, 0x8E008F96, 0xE7D23B17};

using ObjectId = std::uint32_t;
inline constexpr ObjectId noObject = 0;
inline constexpr ObjectId plugInObject = 1;

/// UTF-8 that lasts as long as the plug-in.
using String = const char*;

namespace Class {
inline constexpr Code object = code("aobj");
inline constexpr Code plugIn = code("aplg");
inline constexpr Code device = code("adev");
inline constexpr Code stream = code("astr");
} // namespace Class

enum class Scope : Code { global = code("glob"), input = code("inpt"), output = code("outp") };

enum class Selector : Code {
    // Of any object
    baseClass = code("bcls"),
    objectClass = code("clas"),
    owner = code("stdv"),
    name = code("lnam"),
    manufacturer = code("lmak"),
    ownedObjects = code("ownd"),
    // Of the plug-in
    devices = code("dev#"),
    deviceForUid = code("uidd"),
    resourceBundle = code("rsrc"),
    // Of a device
    controls = code("ctrl"),
    deviceUid = code("uid "),
    modelUid = code("muid"),
    transport = code("tran"),
    relatedDevices = code("akin"),
    clockDomain = code("clkd"),
    isAlive = code("livn"),
    isRunning = code("goin"),
    canBeDefault = code("dflt"),
    canBeSystemDefault = code("sflt"),
    latency = code("ltnc"),
    safetyOffset = code("saft"),
    isHidden = code("hidn"),
    streams = code("stm#"),
    sampleRate = code("nsrt"),
    sampleRates = code("nsr#"),
    zeroTimeStampPeriod = code("ring"),
    stereoChannels = code("dch2"),
    channelLayout = code("srnd"),
    // Of a stream
    isActive = code("sact"),
    direction = code("sdir"),
    terminal = code("term"),
    startingChannel = code("schn"),
    virtualFormat = code("sfmt"),
    physicalFormat = code("pft "),
    virtualFormats = code("sfma"),
    physicalFormats = code("pfta"),
};

struct Address {
    Selector selector{};
    Scope scope = Scope::global;
    std::uint32_t element = 0;
};

struct Range {
    double minimum = 0;
    double maximum = 0;
};

struct StreamFormat {
    static constexpr Code linearPcm = code("lpcm");
    static constexpr std::uint32_t floatFlag = 1;
    static constexpr std::uint32_t packedFlag = 8;

    double sampleRate = 0;
    Code encoding = 0;
    std::uint32_t flags = 0;
    std::uint32_t bytesPerPacket = 0;
    std::uint32_t framesPerPacket = 0;
    std::uint32_t bytesPerFrame = 0;
    std::uint32_t channels = 0;
    std::uint32_t bitsPerChannel = 0;
    std::uint32_t reserved = 0;
};

struct RangedFormat {
    StreamFormat format;
    Range sampleRates;
};

/// A layout that describes its one channel.
struct ChannelLayout {
    static constexpr std::uint32_t monoLabel = 42;

    std::uint32_t tag = 0;
    std::uint32_t bitmap = 0;
    std::uint32_t descriptions = 1;
    std::uint32_t label = 0;
    std::uint32_t flags = 0;
    std::array<float, 3> coordinates{};
};

inline constexpr Code readInput = code("read");

inline constexpr double hostTicksPerSecond = 1e9;

/// The clock of all time stamps. It stands still while the machine sleeps.
inline std::uint64_t hostTime() {
    return std::chrono::nanoseconds(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A server's own records, which a plug-in needs not look into.
struct Host;
struct ClientInfo;
struct CycleInfo;

struct DriverInterface;
using Driver = const DriverInterface*;
using ClientId = std::uint32_t;
using Size = std::uint32_t;

struct DriverInterface {
    void* reserved;
    Status (*queryInterface)(Driver, const Uuid* wanted, Driver* result);
    std::uint32_t (*addRef)(Driver);
    std::uint32_t (*release)(Driver);

    Status (*initialize)(Driver, Host*);
    Status (*createDevice)(Driver, const void* description, const ClientInfo*, ObjectId* device);
    Status (*destroyDevice)(Driver, ObjectId device);
    Status (*addDeviceClient)(Driver, ObjectId device, const ClientInfo*);
    Status (*removeDeviceClient)(Driver, ObjectId device, const ClientInfo*);
    Status (*performDeviceConfigurationChange)(Driver, ObjectId device, std::uint64_t action, void* info);
    Status (*abortDeviceConfigurationChange)(Driver, ObjectId device, std::uint64_t action, void* info);

    bool (*hasProperty)(Driver, ObjectId, ClientId, const Address*);
    Status (*isPropertySettable)(Driver, ObjectId, ClientId, const Address*, bool* isSettable);
    Status (*getPropertyDataSize)(Driver, ObjectId, ClientId, const Address*, Size qualifierSize, const void* qualifier,
                                  Size* size);
    Status (*getPropertyData)(Driver, ObjectId, ClientId, const Address*, Size qualifierSize, const void* qualifier,
                              Size capacity, Size* size, void* data);
    Status (*setPropertyData)(Driver, ObjectId, ClientId, const Address*, Size qualifierSize, const void* qualifier,
                              Size size, const void* data);

    Status (*startIO)(Driver, ObjectId device, ClientId);
    Status (*stopIO)(Driver, ObjectId device, ClientId);
    Status (*getZeroTimeStamp)(Driver, ObjectId device, ClientId, double* sampleTime, std::uint64_t* hostTime,
                               std::uint64_t* seed);
    Status (*willDoIOOperation)(Driver, ObjectId device, ClientId, Code operation, bool* willDo, bool* isInPlace);
    Status (*beginIOOperation)(Driver, ObjectId device, ClientId, Code operation, Size frames, const CycleInfo*);
    Status (*doIOOperation)(Driver, ObjectId device, ObjectId stream, ClientId, Code operation, Size frames,
                            const CycleInfo*, void* mainBuffer, void* secondaryBuffer);
    Status (*endIOOperation)(Driver, ObjectId device, ClientId, Code operation, Size frames, const CycleInfo*);
};

/// The function that a bundle's Info.plist names for `plugInType`.
using Factory = Driver(const void* allocator, const Uuid* type);

} // namespace tolvi::AudioServer
