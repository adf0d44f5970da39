#pragma once

#include <string>

#include <fmt/core.h>

/// The lines that the camera sink writes to the host. They are fixed texts: their keys are not sorted.
namespace tolvi::CameraSinkEvent {

enum class ExitReason { locked, sinkExited };

inline constexpr std::string_view keyframe = R"({"t":"keyframe"})";

inline std::string ready(int width, int height) {
    return fmt::format(R"({{"t":"ready","width":{},"height":{}}})", width, height);
}

inline std::string exit(ExitReason reason) {
    return fmt::format(R"({{"t":"exit","reason":"{}"}})", reason == ExitReason::locked ? "locked" : "sink-exited");
}

inline std::string probe(bool hasDevice) {
    return fmt::format(R"({{"t":"probe","device":{}}})", hasDevice);
}

} // namespace tolvi::CameraSinkEvent
