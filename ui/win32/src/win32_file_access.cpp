#include "win32_file_access.h"

#include <algorithm>
#include <string>
#include <utility>

#include "hayamiru/core/errors.h"
#include "win32_text.h"

namespace hayamiru::win32 {

namespace {

class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept
      : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
  void reset() {
    if (handle_ != INVALID_HANDLE_VALUE) {
      CloseHandle(handle_);
      handle_ = INVALID_HANDLE_VALUE;
    }
  }

 private:
  HANDLE handle_;
};

bool meansNoFile(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH || error == ERROR_BAD_PATHNAME ||
         error == ERROR_INVALID_DRIVE;
}

// WriteFile takes at most 4 GB at once; smaller pieces also keep a failing disk from being
// asked for more than it can take in one go.
constexpr std::size_t kWritePiece = 1 << 20;
constexpr int kTemporaryNameAttempts = 100;

// A new file beside `target`, held for us alone and written straight through to the disk.
UniqueHandle createTemporaryBeside(const std::wstring& target, std::wstring& temporaryPath) {
  static unsigned counter = 0;
  const std::wstring stem = target + L"." + std::to_wstring(GetCurrentProcessId()) + L".";
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    temporaryPath = stem + std::to_wstring(counter++) + L".tmp";
    UniqueHandle file(CreateFileW(temporaryPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
    if (file || GetLastError() != ERROR_FILE_EXISTS) {
      return file;
    }
  }
  return UniqueHandle();
}

}  // namespace

Win32FileAccess::Win32FileAccess()
    : Win32FileAccess([](HANDLE file, const void* data, DWORD size, DWORD* written) {
        return WriteFile(file, data, size, written, nullptr);
      }) {}

Win32FileAccess::Win32FileAccess(WriteFunction write) : write_(std::move(write)) {}

std::optional<std::string> Win32FileAccess::readAll(const std::string& path) {
  const std::wstring widePath = extendedLengthPath(toWide(path));
  const DWORD attributes = GetFileAttributesW(widePath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (meansNoFile(GetLastError())) {
      return std::nullopt;
    }
    // Anything else (access denied to the folder, a sharing problem) is the open's to report.
  } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }

  UniqueHandle file(CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const DWORD error = GetLastError();
    if (meansNoFile(error)) {
      return std::nullopt;
    }
    throw core::EFOpenError(path, systemErrorText(error));
  }

  std::string content;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0 &&
      static_cast<unsigned long long>(size.QuadPart) < content.max_size()) {
    content.reserve(static_cast<std::size_t>(size.QuadPart));
  }
  char buffer[64 * 1024];
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) {
      throw core::EFOpenError(path, systemErrorText(GetLastError()));
    }
    if (read == 0) {
      break;
    }
    content.append(buffer, read);
  }
  return content;
}

void Win32FileAccess::replaceAll(const std::string& path, std::string_view bytes) {
  const std::wstring target = extendedLengthPath(toWide(path));

  // The attribute alone is the system's answer to a read-only file; asking for it first keeps
  // that answer where the file system underneath ignores the attribute for some users.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    throw core::EFCreateError(path, systemErrorText(ERROR_ACCESS_DENIED));
  }

  // Opening the target itself, for us alone, is what tells a read-only file, a folder, a
  // file in use or a folder we may not write to, before anything is changed.
  UniqueHandle targetLock(CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!targetLock) {
    throw core::EFCreateError(path, systemErrorText(GetLastError()));
  }
  const bool targetExisted = GetLastError() == ERROR_ALREADY_EXISTS;
  // A failed first save leaves no empty settings file behind.
  const auto discardCreatedTarget = [&] {
    if (!targetExisted) {
      targetLock.reset();
      DeleteFileW(target.c_str());
    }
  };

  std::wstring temporary;
  UniqueHandle output = createTemporaryBeside(target, temporary);
  if (!output) {
    const DWORD error = GetLastError();
    discardCreatedTarget();
    throw core::EFCreateError(path, systemErrorText(error));
  }

  bool written = true;
  for (std::size_t offset = 0; written && offset < bytes.size();) {
    const auto piece = static_cast<DWORD>(std::min(kWritePiece, bytes.size() - offset));
    DWORD done = 0;
    written = write_(output.get(), bytes.data() + offset, piece, &done) && done == piece;
    offset += piece;
  }
  if (!written || !FlushFileBuffers(output.get())) {
    output.reset();
    DeleteFileW(temporary.c_str());
    discardCreatedTarget();
    throw core::EWriteError();
  }
  output.reset();
  targetLock.reset();

  if (!MoveFileExW(temporary.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    DeleteFileW(temporary.c_str());
    discardCreatedTarget();
    throw core::EFCreateError(path, systemErrorText(error));
  }
}

}  // namespace hayamiru::win32
