#include "TolviLinux/Sound/MicServer/PipeSource.h"

#include "TolviBase/Values/Text.h"
#include "TolviLinux/Sound/Pulse/PulseConnection.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <unistd.h>

namespace tolvi {
namespace {

/// As one value among a module's arguments.
std::string quote(std::string_view value) {
    return '"' + Text::replaced(Text::replaced(value, "\\", "\\\\"), "\"", "\\\"") + '"';
}

std::string moduleArguments(const PlugInDevice::Description& device, const Path& pipePath) {
    const std::string properties =
        fmt::format("device.description='{}' device.vendor.name='{}' device.icon_name=audio-input-microphone",
                    device.name, device.manufacturer);
    return fmt::format("source_name={} file={} format=float32le rate={} channels=1 source_properties={}", device.uid,
                       quote(pipePath.native()), device.sampleRate, quote(properties));
}

} // namespace

PipeSource::PipeSource(const PlugInDevice::Description& device, Path pipePath)
    : name_(device.uid), pipePath_(std::move(pipePath)), pulse_(std::make_unique<PulseConnection>()) {
    if (!pulse_->isReady()) throw std::runtime_error("no sound server is running");
    // A run that was killed leaves its input behind.
    if (const auto stale = state()) unload(stale->module);

    // The module makes the pipe, and refuses one that exists.
    unlink(pipePath_.c_str());

    pa_context* context = pulse_->context();
    const auto noteNews = [](pa_context*, pa_subscription_event_type_t, std::uint32_t, void* hasNews) {
        *static_cast<bool*>(hasNews) = true;
    };
    const auto keepIndex = [](pa_context*, std::uint32_t index, void* module) {
        *static_cast<std::uint32_t*>(module) = index;
    };
    pa_context_set_subscribe_callback(context, noteNews, &hasNews_);
    const std::string arguments = moduleArguments(device, pipePath_);
    if (!pulse_->await(pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SOURCE, nullptr, nullptr)) ||
        !pulse_->await(pa_context_load_module(context, "module-pipe-source", arguments.c_str(), keepIndex, &module_)) ||
        module_ == PA_INVALID_INDEX) {
        throw std::runtime_error(fmt::format("the sound server refused the input: {}", pa_strerror(pulse_->error())));
    }
    pipe_ = FileDescriptor(open(pipePath_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (pipe_) return;
    unload(module_);
    throw std::runtime_error("cannot open " + pipePath_.string());
}

PipeSource::~PipeSource() {
    unload(module_);
    unlink(pipePath_.c_str());
}

bool PipeSource::follow(Seconds time) {
    if (!hasNews_) pulse_->dispatch(time);
    if (!std::exchange(hasNews_, false)) return pulse_->isReady();
    const auto now = state();
    isRecorded_ = now && now->isRecorded;
    return now.has_value();
}

std::optional<PipeSource::State> PipeSource::state() {
    std::optional<State> result;
    const auto keep = [](pa_context*, const pa_source_info* source, int, void* state) {
        if (!source) return;
        *static_cast<std::optional<State>*>(state) = State{source->owner_module, source->state == PA_SOURCE_RUNNING};
    };
    if (!pulse_->await(pa_context_get_source_info_by_name(pulse_->context(), name_.c_str(), keep, &result))) return {};
    return result;
}

void PipeSource::unload(std::uint32_t module) {
    static_cast<void>(pulse_->await(pa_context_unload_module(pulse_->context(), module, nullptr, nullptr)));
}

} // namespace tolvi
