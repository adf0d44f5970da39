#pragma once

#include "Support/Sandbox.h"

namespace tolvi::test {

/// A private PulseAudio, where the sandbox's programs look for one. It starts with one output, "speakers".
class SoundServer {
public:
    explicit SoundServer(Sandbox& sandbox);

    Program& program() { return program_; }
    /// The output of a `pactl` command that must succeed.
    std::string pactl(Words words) const;

    /// An output that plays to nowhere, in real time. Gives the number for `pactl unload-module`.
    std::string addOutput(const std::string& name, const std::string& description) const;
    bool isMuted(const std::string& output) const;

    /// Plays a sine of amplitude 0.25 on both channels for two minutes, and returns once the server has the stream.
    /// `launcher` goes before the player's words.
    Program play(int hertz, Words launcher = {}) const;

private:
    Sandbox& sandbox_;
    Program& program_;
};

} // namespace tolvi::test
