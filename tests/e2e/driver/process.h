#pragma once

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>

namespace e2e {

// A program started by the driver. The destructor ends it if it still runs.
class Process {
 public:
  // Starts `exePath` with no arguments in `workingFolder`.
  Process(const std::wstring& exePath, const std::wstring& workingFolder);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  DWORD id() const { return info_.dwProcessId; }
  bool running() const;
  // The exit code once the process has ended within `timeout`, else nothing.
  std::optional<DWORD> waitForExit(std::chrono::milliseconds timeout) const;
  // Ends the process at once and waits for it to be gone.
  void kill();

 private:
  PROCESS_INFORMATION info_{};
};

}  // namespace e2e
