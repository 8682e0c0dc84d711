#include "hayamiru/core/errors.h"
#include "qt_controls.h"

namespace hayamiru::qt {

QtTimer::QtTimer(int intervalMilliseconds, ui::Application& application)
    : application_(application) {
  timer_.setInterval(intervalMilliseconds);
  // Coarse timers may drift by a twentieth of the period; the display should tick evenly.
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
    if (enabled_) {
      application_.invoke(onTimer);
    }
  });
}

void QtTimer::setEnabled(bool enabled) {
  if (enabled == enabled_) {
    return;
  }
  if (!enabled) {
    timer_.stop();
    enabled_ = false;
    return;
  }
  timer_.start();
  if (!timer_.isActive()) {
    throw core::ETimerError();
  }
  enabled_ = true;
}

}  // namespace hayamiru::qt
