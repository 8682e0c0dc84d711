/*
 * Keeps the driver's own windows responsive during waits: waitUntil and pause both loop over one
 * step that dispatches messages around a short sleep, against a deadline taken from the
 * performance counter.
 */
#include "driver/wait.h"

#include <windows.h>

namespace e2e {

namespace {

void pumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void waitStep(std::chrono::milliseconds interval) {
  pumpMessages();
  // With no handles given, this sleeps until new input is queued or the interval ends, so an
  // arriving message is dispatched without waiting out the interval.
  MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(interval.count()), QS_ALLINPUT);
  pumpMessages();
}

}  // namespace

double nowMs() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval) {
  const double deadline = nowMs() + static_cast<double>(timeout.count());
  for (;;) {
    if (condition()) {
      return true;
    }
    if (nowMs() >= deadline) {
      // One last check: the condition may have come true since the poll above.
      return condition();
    }
    waitStep(interval);
  }
}

void pause(std::chrono::milliseconds duration) {
  const double deadline = nowMs() + static_cast<double>(duration.count());
  while (nowMs() < deadline) {
    waitStep(5ms);
  }
}

}  // namespace e2e
