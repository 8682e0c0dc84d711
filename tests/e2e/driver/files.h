#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace e2e {

// Whole-file access through the wide Win32 file calls (the settings file's name is Japanese).
std::optional<std::string> readFileBytes(const std::wstring& path);
void writeFileBytes(const std::wstring& path, std::string_view bytes);
bool fileExists(const std::wstring& path);  // a regular file, not a folder

// A new empty folder under the user's temporary folder.
std::wstring makeTemporaryFolder(std::wstring_view prefix);
// Deletes a folder with everything in it; retries briefly while a just-ended process still
// holds a file in it.
void removeFolder(const std::wstring& folder);

}  // namespace e2e
