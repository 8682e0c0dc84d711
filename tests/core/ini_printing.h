/*
 * Builds the two kinds of document line for expected values and gives GoogleTest a PrintTo
 * overload, found by argument-dependent lookup, that spells out a whole document.
 */
#pragma once

#include <ostream>
#include <string>
#include <utility>

#include "hayamiru/core/ini_document.h"

namespace hayamiru::core {

// Lets a failed comparison of documents show them as a file would.
inline void PrintTo(const IniDocument& document, std::ostream* out) {
  *out << "\n";
  for (const IniSection& section : document.sections) {
    *out << "[" << section.name << "]\n";
    for (const IniLine& line : section.lines) {
      *out << (line.isKey ? "  key  " + line.name + "=" + line.value : "  bare " + line.value)
           << "\n";
    }
  }
}

inline IniLine keyLine(std::string name, std::string value) {
  return {true, std::move(name), std::move(value)};
}

inline IniLine bareLine(std::string text) {
  // The text goes into value and the name stays empty, which is why PrintTo shows only value for
  // such a line.
  return {false, {}, std::move(text)};
}

}  // namespace hayamiru::core
