#pragma once

#include "TolviBase/System/Clock.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace tolvi {

/// Cuts bytes that come in pieces into lines, without their LF or CR LF. A line of more than `maxLine` bytes is
/// dropped whole and never held in memory.
class LineSplitter {
public:
    explicit LineSplitter(std::size_t maxLine) : maxLine_(maxLine) {}

    void feed(std::string_view piece);
    /// At the end of input, what follows the last line feed is a line too.
    void finish();
    std::optional<std::string> next();

private:
    void endLine();

    std::size_t maxLine_;
    std::string partial_;
    bool isOverlong_ = false;
    std::deque<std::string> lines_;
};

/// Reads the lines of a descriptor that it does not own.
class LineReader {
public:
    LineReader(int descriptor, std::size_t maxLine) : descriptor_(descriptor), splitter_(maxLine) {}

    /// Nothing at the end of input, or when the deadline passes first.
    std::optional<std::string> next(Deadline deadline = Deadline::never());

private:
    int descriptor_;
    LineSplitter splitter_;
    bool hasEnded_ = false;
};

} // namespace tolvi
