/*
 * Hands out 16-bit atoms for names and counts how often each is held, all in atoms_. Adding a name
 * already there, in either letter case, raises its count and returns the same atom. Removing
 * lowers the count, and at zero the entry goes and its atom can serve another name.
 */
#include "hayamiru/core/atom_table.h"

#include <algorithm>
#include <cctype>

namespace hayamiru::core {

namespace {

// String atoms take the values Windows gives them, so identifiers look the same on both.
constexpr std::uint16_t kFirstAtom = 0xC000;
constexpr std::uint16_t kLastAtom = 0xFFFF;

bool sameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

}  // namespace

std::uint16_t AtomTable::add(std::string_view name) {
  for (auto& [atom, entry] : atoms_) {
    if (sameName(entry.name, name)) {
      ++entry.references;
      return atom;
    }
  }
  // The counter is wider than an atom: a 16-bit one would wrap from 0xFFFF to 0 and the loop would
  // never end.
  for (std::uint32_t value = kFirstAtom; value <= kLastAtom; ++value) {
    const auto atom = static_cast<std::uint16_t>(value);
    if (!atoms_.contains(atom)) {
      atoms_.emplace(atom, Entry{std::string(name), 1});
      return atom;
    }
  }
  return 0;
}

void AtomTable::remove(std::uint16_t atom) {
  const auto it = atoms_.find(atom);
  if (it != atoms_.end() && --it->second.references == 0) {
    atoms_.erase(it);
  }
}

}  // namespace hayamiru::core
