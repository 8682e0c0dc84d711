#pragma once

#include <string>
#include <string_view>

namespace e2e {

// UTF-8 and UTF-16 conversions; invalid input converts with replacement characters.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// A POSIX absolute path as Wine sees it on drive Z: ("/a/b" -> "Z:\a\b"); any other path
// comes back unchanged.
std::wstring windowsPathFromBuildPath(std::string_view path);

// The folder part of a path, without the trailing separator.
std::wstring folderOf(const std::wstring& path);

}  // namespace e2e
