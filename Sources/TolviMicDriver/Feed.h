#pragma once

#include "TolviMicDriver/Shared.h"

/// A thread that applies the datagrams of loopback senders to the shared state, and answers probes. While it has no
/// socket, it tries for one every second.
struct tlmic_feed;

/// Port 0 asks for any free one. A port that is taken is no failure. `shared` must outlive the feed.
TLMIC_EXPORT tlmic_feed* tlmic_feed_start(tlmic_shared* shared, std::uint16_t port);
/// 0 while there is no socket.
TLMIC_EXPORT std::uint16_t tlmic_feed_port(const tlmic_feed* feed);
/// Waits for the thread, up to a second, and frees the feed.
TLMIC_EXPORT void tlmic_feed_stop(tlmic_feed* feed);
