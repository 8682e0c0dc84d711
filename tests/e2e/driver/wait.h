#pragma once

#include <chrono>
#include <functional>

namespace e2e {

using namespace std::chrono_literals;

// How long the driver waits for the program to react before it calls something a failure.
// Generous for a loaded machine; a passing wait returns as soon as its condition holds.
inline constexpr std::chrono::milliseconds kReactionTimeout = 10s;

// Polls `condition` until it holds or `timeout` passes, and returns whether it held. Between
// polls it handles the messages of the driver's own windows.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = kReactionTimeout,
               std::chrono::milliseconds interval = 5ms);

// Lets `duration` pass while handling the driver's own messages. Only for checking that
// something does NOT happen within a bounded time.
void pause(std::chrono::milliseconds duration);

// Milliseconds from a monotonic high-resolution clock.
double nowMs();

}  // namespace e2e
