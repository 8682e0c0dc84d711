#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace hayamiru::qt {

// Named atoms with reference counts, as the program's hot key uses them for its registration
// identifier. Linux has no global atom table; the identifier only has to be the same for the
// same name within this program, so the table is the program's own.
class AtomTable {
 public:
  // One more reference to the atom of `name` (names match without regard to ASCII case);
  // 0 when the table is full.
  std::uint16_t add(std::string_view name);
  // One reference fewer; the atom goes when none is left. Unknown atoms are ignored.
  void remove(std::uint16_t atom);

 private:
  struct Entry {
    std::string name;
    int references = 0;
  };
  std::map<std::uint16_t, Entry> atoms_;
};

}  // namespace hayamiru::qt
