#pragma once

#include "TolviBase/System/Clock.h"
#include "TolviBase/Values/Bytes.h"

#include <optional>
#include <utility>

namespace tolvi {

inline constexpr int standardInput = 0;
inline constexpr int standardOutput = 1;
inline constexpr int standardError = 2;

/// Owns a descriptor, or none.
class FileDescriptor {
public:
    FileDescriptor() = default;
    /// Takes the result of `open` and its like as it is: a negative one means none.
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    ~FileDescriptor() { close(); }

    explicit operator bool() const { return descriptor_ >= 0; }
    int get() const { return descriptor_; }
    [[nodiscard]] int release() { return std::exchange(descriptor_, -1); }
    void close();

private:
    int descriptor_ = -1;
};

struct Pipe {
    /// Throws `std::system_error`.
    static Pipe open();

    FileDescriptor readEnd;
    FileDescriptor writeEnd;
};

// These wait also on a non-blocking descriptor, and go on after a signal.

/// False when the deadline passes first. An end or an error counts as readable.
[[nodiscard]] bool waitReadable(int descriptor, Deadline deadline);
/// The number of bytes read; 0 at the end of input or on an error.
std::size_t readSome(int descriptor, std::span<std::uint8_t> buffer);
/// Nothing on an error, or when there is more than `limit`.
std::optional<std::string> readToEnd(int descriptor, std::size_t limit = SIZE_MAX);
/// Writing to a closed pipe raises SIGPIPE, unless `ignoreBrokenPipes()` was called.
[[nodiscard]] bool writeAll(int descriptor, ByteView bytes);
[[nodiscard]] bool writeAll(int descriptor, std::string_view text);
/// The text and a line feed, in one write.
[[nodiscard]] bool writeLine(int descriptor, std::string_view text);

/// Writes to a pipe or a socket as far as it has room now, so that a writer that must not wait can skip a thread.
/// A pipe is made non-blocking until `restore()`; a socket is written without a wait, its flags untouched.
class ImmediateOutput {
public:
    explicit ImmediateOutput(int descriptor);
    ImmediateOutput(const ImmediateOutput&) = delete;
    ImmediateOutput& operator=(const ImmediateOutput&) = delete;
    ~ImmediateOutput() { restore(); }

    /// The number of bytes taken, which is 0 when the peer has no room or the descriptor is of another kind.
    /// Nothing on an error.
    std::optional<std::size_t> write(ByteView bytes);
    /// Puts a pipe's flags back. Later writes take nothing.
    void restore();

private:
    enum class Kind { other, pipe, socket };

    int descriptor_;
    Kind kind_ = Kind::other;
    int flags_ = 0;
};

/// A diagnostic on standard error.
void logLine(std::string_view text);
void ignoreBrokenPipes();

} // namespace tolvi
