/*
 * Starts a program and keeps its process and thread handles until destruction. Exit and running
 * state are read by waiting on the process handle.
 */
#include "driver/process.h"

#include <stdexcept>
#include <vector>

#include "driver/text.h"

namespace e2e {

Process::Process(const std::wstring& exePath, const std::wstring& workingFolder) {
  std::wstring commandLine = L"\"" + exePath + L"\"";
  // CreateProcessW may modify its command line, so it gets a writable, terminated copy.
  std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back(L'\0');
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessW(exePath.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      workingFolder.c_str(), &startup, &info_)) {
    throw std::runtime_error("cannot start " + narrow(exePath) + " (error " +
                             std::to_string(GetLastError()) + ")");
  }
}

Process::~Process() {
  // Ending the process needs its handle, so this comes before the handles are closed.
  kill();
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
}

bool Process::running() const {
  return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Process::waitForExit(std::chrono::milliseconds timeout) const {
  if (WaitForSingleObject(info_.hProcess, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

void Process::kill() {
  if (running()) {
    TerminateProcess(info_.hProcess, 0xDEAD);
    // TerminateProcess returns before the process is gone, so its end is awaited for up to five
    // seconds.
    WaitForSingleObject(info_.hProcess, 5000);
  }
}

}  // namespace e2e
