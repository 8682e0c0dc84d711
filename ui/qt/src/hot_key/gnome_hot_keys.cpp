/*
 * Holds one key combination by writing a custom shortcut into GNOME's settings and turning the
 * toggle requests that come back into calls of the grab's callback. `current_` tells whether a
 * grab is held, `bound_` which accelerator is written. The two part ways on a release: the entry
 * stays until the timer runs settle() or a new grab() takes it over. Each Grab calls back into its
 * owner when destroyed, so the owner must outlive it.
 */
#include "gnome_hot_keys.h"

#include <time.h>

#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "gnome_shortcuts.h"
#include "hayamiru/core/hot_key_tables.h"
#include "hot_key_log.h"
#include "key_names.h"

namespace hayamiru::qt {

namespace {

// The name GNOME's keyboard settings list the shortcut under.
const QString kShortcutName = QStringLiteral("ハヤミル: ストップウォッチのスタート/ストップ");

// "Ctrl+Alt+F5", as the dialog and the hot-key log show a combination.
QString describe(unsigned modifiers, const QString& keyName) {
  QString text;
  if ((modifiers & core::kModControl) != 0) {
    text += QStringLiteral("Ctrl+");
  }
  if ((modifiers & core::kModAlt) != 0) {
    text += QStringLiteral("Alt+");
  }
  if ((modifiers & core::kModShift) != 0) {
    text += QStringLiteral("Shift+");
  }
  return text + keyName;
}

std::int64_t boottimeNowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

// The handle is known to its owner by address, which is why it cannot be copied.
class GnomeShortcutHotKeys::Grab final : public HotKeyGrab {
 public:
  explicit Grab(GnomeShortcutHotKeys& owner) : owner_(owner) {}
  ~Grab() override { owner_.released(*this); }
  Grab(const Grab&) = delete;
  Grab& operator=(const Grab&) = delete;

 private:
  GnomeShortcutHotKeys& owner_;
};

GnomeShortcutHotKeys::GnomeShortcutHotKeys(QString command, bool firstCopy)
    : command_(std::move(command)),
      firstCopy_(firstCopy),
      repeatWindowNs_(std::int64_t{GnomeShortcuts::repeatWindowMilliseconds()} * 1'000'000) {
  // A single shot of 0 ms fires when control is back in the event loop, so a grab() made in the
  // same handler as the release still comes in time to stop it.
  removal_.setSingleShot(true);
  removal_.setInterval(0);
  QObject::connect(&removal_, &QTimer::timeout, [this] { settle(); });
  if (!firstCopy_) {
    qCDebug(hotKeyLog, "gnome: another copy of the program runs; the shortcut is its");
    return;
  }
  // Whatever key the settings name now: GNOME would hold the old one for every program.
  if (GnomeShortcuts::removeOwn()) {
    qCDebug(hotKeyLog, "gnome: removed the shortcut an earlier run left behind");
  }
}

GnomeShortcutHotKeys::~GnomeShortcutHotKeys() {
  settle();
}

bool GnomeShortcutHotKeys::offered() {
  const QStringList desktops =
      qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
  // The variable is a colon-separated list, so "ubuntu:GNOME" counts as GNOME.
  return desktops.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive) &&
         GnomeShortcuts::available();
}

std::unique_ptr<HotKeyGrab> GnomeShortcutHotKeys::grab(unsigned modifiers, unsigned virtualKey,
                                                       std::function<void()> pressed) {
  const QString keyName = keysymNameForVirtualKey(virtualKey);
  // Refused before the status or the settings are touched.
  if (keyName.isEmpty()) {
    return nullptr;
  }
  const QString accelerator = GnomeShortcuts::accelerator(modifiers, keyName);
  const QString described = describe(modifiers, keyName);
  if (!firstCopy_) {
    // As a second registration of a key is refused on Windows and X11: nothing said.
    qCDebug(hotKeyLog, "gnome: \"%s\" not taken: the first copy of the program has the shortcut",
            qUtf8Printable(described));
    return nullptr;
  }
  if (const auto holder = GnomeShortcuts::holderOf(accelerator)) {
    qCDebug(hotKeyLog, "gnome: \"%s\" is held by \"%s\"; not taken", qUtf8Printable(described),
            qUtf8Printable(*holder));
    // The entry of the key given back must not fire in the meantime.
    settle();
    setStatus({HotKeyStatus::State::Taken, described, *holder});
    return nullptr;
  }
  // An active timer means the released grab's entry is still written; for the same accelerator it
  // is taken over without a write.
  if (removal_.isActive() && accelerator == bound_) {
    removal_.stop();
    qCDebug(hotKeyLog, "gnome: custom shortcut kept on \"%s\"", qUtf8Printable(described));
  } else if (GnomeShortcuts::setOwn(kShortcutName, command_, accelerator)) {
    removal_.stop();
    // From here settle() knows there is an entry to remove once the grab is gone.
    bound_ = accelerator;
    qCDebug(hotKeyLog, "gnome: custom shortcut bound to \"%s\" running %s",
            qUtf8Printable(described), qUtf8Printable(command_));
  } else {
    qCDebug(hotKeyLog, "gnome: the custom shortcut could not be written");
    settle();
    setStatus({HotKeyStatus::State::Refused, described, {}});
    return nullptr;
  }
  auto grab = std::make_unique<Grab>(*this);
  current_ = grab.get();
  pressed_ = std::move(pressed);
  // With no earlier request to measure from, the first one after a grab is not taken for a repeat.
  latestRequestNs_.reset();
  setStatus({HotKeyStatus::State::Working, described, {}});
  return grab;
}

void GnomeShortcutHotKeys::released(const Grab& grab) {
  // A newer grab may have replaced this one in `current_`; the late release of the old handle must
  // not give the newer one's key back.
  if (current_ != &grab) {
    return;
  }
  // Has to be cleared before the timer fires, because settle() keeps the entry while a grab is
  // held.
  current_ = nullptr;
  pressed_ = nullptr;
  // A grab of the same key right after (the next registration of the same press) keeps it.
  removal_.start();
  setStatus({});
}

void GnomeShortcutHotKeys::settle() {
  removal_.stop();
  // Makes a call during a grab, or a second call after the removal, leave the settings alone.
  if (current_ != nullptr || bound_.isEmpty()) {
    return;
  }
  bound_.clear();
  GnomeShortcuts::removeOwn();
  qCDebug(hotKeyLog, "gnome: custom shortcut removed");
}

bool GnomeShortcutHotKeys::takeToggleRequest(std::optional<std::int64_t> startedNs) {
  if (current_ == nullptr) {
    return false;
  }
  // A request that does not say when it started is dated by its arrival.
  const std::int64_t started = startedNs.value_or(boottimeNowNs());
  const std::int64_t sinceLatestMs =
      latestRequestNs_ ? (started - *latestRequestNs_) / 1'000'000 : -1;
  // The distance counts in both directions, as requests can arrive out of order. With a window of
  // 500 ms and the latest start at 1000 ms, starts at 1300 and at 900 are both repeats, one at
  // 1600 is a new press.
  const bool repeat = latestRequestNs_ && std::llabs(started - *latestRequestNs_) < repeatWindowNs_;
  // Repeats move the mark too, so a key held for longer than the window stays quiet: 1000, 1300,
  // 1700 are one press at 500 ms. The max keeps a late arrival from moving the mark back.
  latestRequestNs_ = std::max(started, latestRequestNs_.value_or(started));
  if (repeat) {
    qCDebug(hotKeyLog, "gnome: repeat of the held key ignored (%lld ms after the latest)",
            static_cast<long long>(sinceLatestMs));
    return true;
  }
  qCDebug(hotKeyLog, "gnome: activated (%lld ms after the latest)",
          static_cast<long long>(sinceLatestMs));
  if (pressed_) {
    pressed_();
  }
  return true;
}

void GnomeShortcutHotKeys::setStatus(HotKeyStatus status) {
  if (status == status_) {
    return;
  }
  // Stored before the callback runs, so a listener that asks status() gets the new one.
  status_ = std::move(status);
  if (onStatusChanged) {
    onStatusChanged();
  }
}

}  // namespace hayamiru::qt
