#pragma once

#include <windows.h>

#include <functional>

#include "hayamiru/core/file_access.h"

namespace hayamiru::win32 {

// The settings file on the Windows file system. A save goes to a temporary file beside the
// target, is flushed and then renamed over it, so the target never holds half a content.
class Win32FileAccess final : public core::FileAccess {
 public:
  // The step that writes the bytes, WriteFile's signature: tests put a full disk in its place.
  using WriteFunction =
      std::function<BOOL(HANDLE file, const void* data, DWORD size, DWORD* written)>;

  Win32FileAccess();
  explicit Win32FileAccess(WriteFunction write);

  std::optional<std::string> readAll(const std::string& path) override;
  void replaceAll(const std::string& path, std::string_view bytes) override;

 private:
  WriteFunction write_;
};

}  // namespace hayamiru::win32
