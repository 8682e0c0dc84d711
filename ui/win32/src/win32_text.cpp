#include "win32_text.h"

#include <climits>

#include "hayamiru/core/errors.h"

namespace hayamiru::win32 {

namespace {

int checkedLength(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX)) {
    throw core::ETextConversionError();
  }
  return static_cast<int>(size);
}

}  // namespace

std::wstring toWide(std::string_view utf8) {
  if (utf8.empty()) {
    return {};
  }
  const int inputLength = checkedLength(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), inputLength, nullptr, 0);
  std::wstring result(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), inputLength, result.data(), length);
  return result;
}

std::string toUtf8(std::wstring_view utf16) {
  if (utf16.empty()) {
    return {};
  }
  const int inputLength = checkedLength(utf16.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), inputLength, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), inputLength, result.data(), length, nullptr,
                      nullptr);
  return result;
}

std::string systemErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length > 0 && buffer != nullptr) {
    text = toUtf8(std::wstring_view(buffer, length));
  }
  LocalFree(buffer);
  return text;
}

std::wstring windowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) {
    return {};
  }
  // The length is an upper bound (it may count a text in the other encoding), so the copy
  // tells the real one.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

std::wstring extendedLengthPath(std::wstring path) {
  // Headroom for the suffix of the temporary file that a save writes beside the target.
  constexpr std::size_t kPlainLimit = MAX_PATH - 40;
  if (path.size() < kPlainLimit || path.starts_with(L"\\\\?\\")) {
    return path;
  }
  // The "\\?\" form is passed to the file system as it stands, without turning slashes.
  for (wchar_t& c : path) {
    if (c == L'/') {
      c = L'\\';
    }
  }
  if (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) {
    return L"\\\\?\\" + path;
  }
  if (path.starts_with(L"\\\\")) {
    return L"\\\\?\\UNC\\" + path.substr(2);
  }
  return path;
}

}  // namespace hayamiru::win32
