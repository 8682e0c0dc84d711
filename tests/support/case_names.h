#pragma once

// Names of the cases of parameterised tests, readable in test lists and in CTest's output
// (GoogleTest's own are the case's number and its bytes): made from the case's description,
// in the only characters GoogleTest takes, ASCII letters, digits and "_".

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace hayamiru::tests {

// The description's ASCII words in camel case ("main window in the middle" gives
// "MainWindowInTheMiddle"); a description without any gives "Case" and the case's number.
inline std::string caseName(std::string_view description, std::size_t index) {
  std::string name;
  bool wordStart = true;
  for (const char c : description) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80 && std::isalnum(u)) {
      name += wordStart ? static_cast<char>(std::toupper(u)) : c;
      wordStart = false;
    } else {
      wordStart = true;
    }
  }
  return name.empty() ? "Case" + std::to_string(index) : name;
}

// Every character of a short text kept, the signs spelled out, for cases that differ only in
// them ("-0x10" gives "Minus0x10", "  7" gives "SpSp7"); an empty text gives "Empty".
inline std::string spelledName(std::string_view text) {
  std::string name;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case ' ':
        name += "Sp";
        break;
      case '-':
        name += "Minus";
        break;
      case '+':
        name += "Plus";
        break;
      case '$':
        name += "Dollar";
        break;
      case '.':
        name += "Dot";
        break;
      default:
        name += u < 0x80 && std::isalnum(u) ? c : '_';
        break;
    }
  }
  return name.empty() ? "Empty" : name;
}

// The generator for a table whose cases carry their description in `what`.
struct NamedByWhat {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return caseName(info.param.what, info.index);
  }
};

}  // namespace hayamiru::tests
