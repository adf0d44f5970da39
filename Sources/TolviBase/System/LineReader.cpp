#include "TolviBase/System/LineReader.h"

#include "TolviBase/System/FileDescriptor.h"

#include <array>

namespace tolvi {

void LineSplitter::feed(std::string_view piece) {
    while (true) {
        const std::size_t end = piece.find('\n');
        const std::string_view content = piece.substr(0, end);
        // One byte over may still turn out to be the line end's CR.
        const std::size_t size = partial_.size() + content.size();
        if (size > 0 && size - 1 > maxLine_) isOverlong_ = true;
        if (!isOverlong_) partial_ += content;
        if (end == std::string_view::npos) return;
        if (partial_.ends_with('\r')) partial_.pop_back();
        endLine();
        piece.remove_prefix(end + 1);
    }
}

void LineSplitter::finish() {
    if (!partial_.empty()) endLine();
}

void LineSplitter::endLine() {
    if (!isOverlong_ && partial_.size() <= maxLine_) lines_.push_back(std::move(partial_));
    partial_.clear();
    isOverlong_ = false;
}

std::optional<std::string> LineSplitter::next() {
    if (lines_.empty()) return std::nullopt;
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

std::optional<std::string> LineReader::next(Deadline deadline) {
    std::array<std::uint8_t, 16384> buffer;
    while (true) {
        if (auto line = splitter_.next()) return line;
        if (hasEnded_ || !waitReadable(descriptor_, deadline)) return std::nullopt;
        const std::size_t count = readSome(descriptor_, buffer);
        splitter_.feed(asText(std::span(buffer).first(count)));
        hasEnded_ = count == 0;
        if (hasEnded_) splitter_.finish();
    }
}

} // namespace tolvi
