#pragma once

#include "TolviScreen/Video/ScreenDecoder.h"

namespace tolvi {

/// What a receiver measures of a stream.
class ScreenStats {
public:
    /// By nearest rank, `p` in percent. No samples give 0.
    static double percentile(std::vector<double> samples, double p);

    void configured(const VideoConfig& config);
    void received(const VideoFrame& frame);
    void decoded(const ScreenDecoder::Output& output, std::uint64_t nowUs);
    void refused() { ++refused_; }
    void failed() { ++decodeErrors_; }

    Json toJson() const;

private:
    std::string_view codec_;
    std::int64_t width_ = 0;
    std::int64_t height_ = 0;
    std::int64_t bytes_ = 0;
    std::int64_t keyframes_ = 0;
    std::int64_t refused_ = 0;
    std::int64_t decodeErrors_ = 0;
    std::optional<std::uint64_t> firstOutputUs_;
    std::uint64_t lastOutputUs_ = 0;
    // In milliseconds.
    std::vector<double> latencies_;
    std::vector<double> steadyLatencies_;
    std::vector<double> encodeTimes_;
    std::vector<double> decodeTimes_;
};

} // namespace tolvi
