#pragma once

#include "TolviMicDriver/Export.h"
#include "TolviPlatform/AudioServerPlugIn.h"

/// The plug-in's factory. Null for any type but `AudioServer::plugInType`; adds no reference.
TLMIC_EXPORT tolvi::AudioServer::Driver TolviMic_Create(const void* allocator, const tolvi::AudioServer::Uuid* type);

struct tlmic_timestamp {
    double sample_time;
    std::uint64_t host_time;
};

/// The start of the latest whole period since `anchor`.
TLMIC_EXPORT tlmic_timestamp tlmic_zero_timestamp(std::uint64_t anchor, std::uint64_t now, std::uint32_t period,
                                                  double ticksPerFrame);
