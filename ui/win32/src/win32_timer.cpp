#include "hayamiru/core/errors.h"
#include "win32_application_impl.h"
#include "win32_controls.h"

namespace hayamiru::win32 {

Win32Timer::Win32Timer(ControlHost& host, int intervalMilliseconds, UINT_PTR id)
    : host_(host),
      application_(host.application()),
      interval_(static_cast<UINT>(intervalMilliseconds > 0 ? intervalMilliseconds : 0)),
      id_(id) {}

Win32Timer::~Win32Timer() {
  if (enabled_ && IsWindow(window_)) {
    KillTimer(window_, id_);
  }
}

void Win32Timer::setEnabled(bool enabled) {
  if (enabled) {
    window_ = host_.madeHandle();
    // Setting an existing timer again restarts its period, as enabling promises.
    if (SetTimer(window_, id_, interval_, nullptr) == 0) {
      enabled_ = false;
      throw core::ETimerError();
    }
  } else if (enabled_) {
    KillTimer(window_, id_);
  }
  enabled_ = enabled;
}

void Win32Timer::elapse() {
  // A tick posted just before the timer was stopped may still be waiting in the queue.
  if (!enabled_) {
    return;
  }
  application_.invoke([this] {
    if (onTimer) {
      onTimer();
    }
  });
}

}  // namespace hayamiru::win32
