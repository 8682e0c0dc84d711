#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace hayamiru::qt {

// The running program's answer to `hayamiru --toggle`: while it exists, the program owns the
// well-known name `name` on the session bus and serves Toggle() on kToggleObjectPath. Where
// another instance owns the name already, that one answers and this one serves nothing.
class ToggleService final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "io.github.hayamiru.Hayamiru")

 public:
  static constexpr const char* kObjectPath = "/io/github/hayamiru/Hayamiru";
  static constexpr const char* kInterface = "io.github.hayamiru.Hayamiru";

  ToggleService(const QString& name, std::function<void()> toggle);
  ~ToggleService() override;
  ToggleService(const ToggleService&) = delete;
  ToggleService& operator=(const ToggleService&) = delete;

 public slots:
  // Does what the hot key does: stops a running watch, otherwise starts or continues it.
  void Toggle();

 private:
  QString name_;
  bool serving_ = false;
  std::function<void()> toggle_;
};

}  // namespace hayamiru::qt
