#pragma once

#include "TolviBase/System/Environment.h"
#include "TolviPlatform/AudioServerPlugIn.h"

#include <span>

namespace tolvi {

/// The input device of an audio server plug-in, which stays loaded until the process ends.
class PlugInDevice {
public:
    struct Description {
        std::string name;
        std::string uid;
        std::string manufacturer;
        int sampleRate = 0;
    };

    /// `contents` is the bundle's folder of that name. Throws `std::runtime_error`, also for a device that does not
    /// give one channel of floats.
    explicit PlugInDevice(const Path& contents);

    const Description& description() const { return description_; }

    /// Gives the host time of the first frame.
    std::uint64_t start();
    void read(std::span<float> frames);
    void stop();

private:
    template <class T>
    T property(AudioServer::ObjectId object, AudioServer::Selector selector) const;

    AudioServer::Driver driver_ = nullptr;
    AudioServer::ObjectId device_ = AudioServer::noObject;
    AudioServer::ObjectId stream_ = AudioServer::noObject;
    Description description_;
};

} // namespace tolvi
