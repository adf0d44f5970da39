#include "TolviLinux/Capture/XSpareOutput.h"

#include "TolviBase/Values/Bytes.h"

namespace tolvi::XSpareOutput {
namespace {

XOwned<xcb_randr_get_output_info_reply_t> outputInfo(XConnection& x, xcb_randr_output_t output) {
    return x.reply(xcb_randr_get_output_info_reply, xcb_randr_get_output_info(x.get(), output, XCB_CURRENT_TIME));
}

XOwned<xcb_randr_get_crtc_info_reply_t> crtcInfo(XConnection& x, xcb_randr_crtc_t crtc) {
    return x.reply(xcb_randr_get_crtc_info_reply, xcb_randr_get_crtc_info(x.get(), crtc, XCB_CURRENT_TIME));
}

std::optional<xcb_randr_crtc_t> freeCrtc(XConnection& x, xcb_randr_output_t output) {
    const auto info = outputInfo(x, output);
    if (!info || info->crtc != XCB_NONE) return std::nullopt;
    // An output with no socket behind it can go on saying "connected" once it has been lit.
    const std::string_view name = asText({xcb_randr_get_output_info_name(info.get()), info->name_len});
    const bool isVirtual = name.starts_with("VIRTUAL") || name.starts_with("DUMMY");
    if (info->connection == XCB_RANDR_CONNECTION_CONNECTED && !isVirtual) return std::nullopt;
    for (const xcb_randr_crtc_t crtc : std::span(xcb_randr_get_output_info_crtcs(info.get()), info->num_crtcs)) {
        if (const auto use = crtcInfo(x, crtc); use && use->num_outputs == 0) return crtc;
    }
    return std::nullopt;
}

xcb_randr_mode_t createMode(XConnection& x, xcb_randr_output_t output, const Rect& frame, int refreshHz) {
    const auto across = [&](int blanking) { return static_cast<std::uint16_t>(frame.width + blanking); };
    const auto down = [&](int blanking) { return static_cast<std::uint16_t>(frame.height + blanking); };
    const std::string name = "tolvi-" + std::to_string(output);
    // The reduced blanking of flat panels.
    xcb_randr_mode_info_t mode{.width = across(0),
                               .height = down(0),
                               .hsync_start = across(48),
                               .hsync_end = across(80),
                               .htotal = across(160),
                               .vsync_start = down(3),
                               .vsync_end = down(8),
                               .vtotal = down(30),
                               .name_len = static_cast<std::uint16_t>(name.size())};
    mode.dot_clock = std::uint32_t{mode.htotal} * mode.vtotal * refreshHz;
    const auto made = x.reply(xcb_randr_create_mode_reply,
                              xcb_randr_create_mode(x.get(), x.root(), mode, mode.name_len, name.data()));
    return made ? made->mode : xcb_randr_mode_t{XCB_NONE};
}

bool setCrtc(XConnection& x, xcb_randr_crtc_t crtc, const Rect& frame, xcb_randr_mode_t mode,
             xcb_randr_output_t output) {
    const auto request = xcb_randr_set_crtc_config(
        x.get(), crtc, XCB_CURRENT_TIME, XCB_CURRENT_TIME, static_cast<std::int16_t>(frame.x),
        static_cast<std::int16_t>(frame.y), mode, XCB_RANDR_ROTATION_ROTATE_0, mode == XCB_NONE ? 0 : 1, &output);
    const auto result = x.reply(xcb_randr_set_crtc_config_reply, request);
    return result && result->status == XCB_RANDR_SET_CONFIG_SUCCESS;
}

void removeMode(XConnection& x, xcb_randr_output_t output, xcb_randr_mode_t mode) {
    xcb_randr_delete_output_mode(x.get(), output, mode);
    xcb_randr_destroy_mode(x.get(), mode);
}

} // namespace

std::optional<xcb_randr_output_t> light(XConnection& x, const Rect& frame, int refreshHz) {
    const auto all = x.reply(xcb_randr_get_screen_resources_current_reply,
                             xcb_randr_get_screen_resources_current(x.get(), x.root()));
    if (!all) return std::nullopt;
    // Drivers list their virtual outputs last, and those are the better choice.
    const std::span outputs(xcb_randr_get_screen_resources_current_outputs(all.get()), all->num_outputs);
    for (auto output = outputs.rbegin(); output != outputs.rend(); ++output) {
        const auto crtc = freeCrtc(x, *output);
        const xcb_randr_mode_t mode = crtc ? createMode(x, *output, frame, refreshHz) : XCB_NONE;
        if (mode == XCB_NONE) continue;
        xcb_randr_add_output_mode(x.get(), *output, mode);
        if (setCrtc(x, *crtc, frame, mode, *output)) return *output;
        removeMode(x, *output, mode);
    }
    return std::nullopt;
}

void darken(XConnection& x, xcb_randr_output_t output) {
    const auto info = outputInfo(x, output);
    const auto crtc = info ? crtcInfo(x, info->crtc) : nullptr;
    if (crtc && setCrtc(x, info->crtc, {}, XCB_NONE, XCB_NONE)) removeMode(x, output, crtc->mode);
}

} // namespace tolvi::XSpareOutput
