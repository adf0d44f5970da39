#pragma once

#include "TolviBase/System/SerialQueue.h"

#include <string>

namespace tolvi {

/// Reads standard input on a thread of its own, and hands each line and then the end to a queue. It reads on only when
/// the queue has taken a line, so a flood waits in the pipe. The thread cannot be stopped: a verb that has started it
/// ends by `endProcess`.
void readInputLines(SerialQueue& queue, std::size_t maxLine, std::function<void(const std::string&)> onLine,
                    Task onEnd);

} // namespace tolvi
