#pragma once

#include <memory>

namespace tolvi {

/// What a `watch` function gives back: its callback is called for as long as this lives. The callback may run on a
/// thread of the watcher, and destruction waits for it, so it should only hand the news to a queue.
using Subscription = std::shared_ptr<void>;

} // namespace tolvi
