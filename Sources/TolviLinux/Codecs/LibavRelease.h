#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace tolvi {

struct LibavRelease {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

} // namespace tolvi
