#pragma once

#include "TolviMicDriver/Export.h"
#include "TolviPlatform/AudioServerPlugIn.h"

/// The plug-in's three objects: itself, one device and that device's one input stream. Nothing about them can change.
namespace tolvi::MicDriver {

using namespace AudioServer;

inline constexpr ObjectId deviceObject = 2;
inline constexpr ObjectId streamObject = 3;
/// In frames.
inline constexpr std::uint32_t timeStampPeriod = 16384;

struct DeviceFacts {
    String name = nullptr; ///< The English one, when null.
    bool isRunning = false;
};

struct PropertyRequest {
    ObjectId object = noObject;
    const Address* address = nullptr;
    Size qualifierSize = 0;
    const void* qualifier = nullptr;
    void* buffer = nullptr; ///< Null to ask for the size alone.
    Size capacity = 0;
    Size size = 0; ///< The answer's.
};

Status property(PropertyRequest& request, const DeviceFacts& device);
/// Succeeds only in setting the format and the rate to what they are.
Status setProperty(ObjectId object, const Address* address, Size size, const void* data);

} // namespace tolvi::MicDriver

/// For a language tag such as "es-MX", which may be null.
TLMIC_EXPORT const char* tlmic_device_name(const char* language);
/// An empty list of wanted classes admits every class.
TLMIC_EXPORT bool tlmic_class_wanted(const std::uint32_t* wanted, std::uint32_t count, std::uint32_t objectClass,
                                     std::uint32_t baseClass);
