#include "TolviHelper/InputLines.h"

#include "TolviBase/System/FileDescriptor.h"
#include "TolviBase/System/LineReader.h"

#include <thread>

namespace tolvi {

void readInputLines(SerialQueue& queue, std::size_t maxLine, std::function<void(const std::string&)> onLine,
                    Task onEnd) {
    std::thread([&queue, maxLine, onLine = std::move(onLine), onEnd = std::move(onEnd)] {
        LineReader reader(standardInput, maxLine);
        while (const auto line = reader.next()) queue.sync([&] { onLine(*line); });
        queue.async(onEnd);
    }).detach();
}

} // namespace tolvi
