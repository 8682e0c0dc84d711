#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace hayamiru::qt {

// The running program's answer to `hayamiru --toggle`: once it serves, and while it exists,
// the program owns the well-known name `name` on the session bus and serves the interface of
// ui/qt/dbus/io.github.hayamiru.Hayamiru.xml on kObjectPath, through the adaptor Qt
// generates from that file (HayamiruToggleAdaptor). Where
// another instance owns the name already, that one answers and this one serves nothing.
// The name is also how a copy knows it is the first one running: the bus gives it to one
// process at a time and takes it back when that process ends in any way (a kill, a crash), so
// what the first copy leaves outside itself is known to be left behind when a copy gets it.
class ToggleService final : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kObjectPath = "/io/github/hayamiru/Hayamiru";

  // `toggle` is given the start of the command's process, where it said it.
  using ToggleHandler = std::function<void(std::optional<std::int64_t> startedNs)>;
  ToggleService(const QString& name, ToggleHandler toggle);
  ~ToggleService() override;
  ToggleService(const ToggleService&) = delete;
  ToggleService& operator=(const ToggleService&) = delete;

  // Asks the bus for the name and serves the interface, the first time only; answers whether
  // this copy owns the name: no other copy of the program was running when it asked. Asked
  // for when it is first needed (the program's window shown, or a mechanism of the hot key
  // that tells the first copy from the others), since the bus's answer takes a round trip.
  bool serve();

  // The interface's methods, which the adaptor calls.
  // Does what the hot key does: stops a running watch, otherwise starts or continues it.
  void Toggle();
  // The same, from `hayamiru --toggle`, whose process started at `startedNs` (CLOCK_BOOTTIME):
  // when the desktop runs the command at every repeat of a held key, the start times tell
  // the repeats apart from new presses, however late each process gets through.
  void ToggleStartedAt(qlonglong startedNs);

 private:
  QString name_;
  bool asked_ = false;
  bool serving_ = false;
  ToggleHandler toggle_;
};

}  // namespace hayamiru::qt
