#pragma once

// The contents of settings files the program did not write itself, for the suites that put
// them on a real disk and start from them.

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace hayamiru::tests {

// `text` in UTF-16, little-endian, after its byte-order mark: what Notepad saves as
// "Unicode".
inline std::string utf16WithByteOrderMark(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// `size` bytes of noise, the same at every run, never valid UTF-8.
inline std::string randomBytes(std::size_t size) {
  std::mt19937 random(12345u);
  std::string bytes(size, '\0');
  for (char& byte : bytes) {
    byte = static_cast<char>(random() & 0xFF);
  }
  bytes[size / 2] = '\xFF';  // never part of UTF-8, whatever the generator gives
  return bytes;
}

// At least `size` bytes of well-formed lines with distinct keys in `section`, then the
// program's own keys in [System]: Form1Top 12, Form1Left 34, NAME "最後の行", modifier 1, key 5.
inline std::string largeFile(const std::string& section, std::size_t size) {
  std::string bytes = "\xEF\xBB\xBF[" + section + "]\r\n";
  bytes.reserve(size + 200);
  std::string line = "Entry0000000=計測の記録 ------------------------------\r\n";
  for (unsigned number = 0; bytes.size() < size; ++number) {
    for (unsigned rest = number, digit = 11; digit >= 5; --digit, rest /= 10) {
      line[digit] = static_cast<char>('0' + rest % 10);
    }
    bytes += line;
  }
  if (section != "System") {
    bytes += "[System]\r\n";
  }
  return bytes +
         "Form1Top=12\r\nForm1Left=34\r\nNAME=最後の行\r\nKey2AddNumber=1\r\n"
         "Key2Number=5\r\n";
}

}  // namespace hayamiru::tests
