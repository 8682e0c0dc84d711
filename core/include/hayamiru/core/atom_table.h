#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace hayamiru::core {

// Named atoms with reference counts, as Windows' global atom table gives them: the hot key's
// registration identifier is an atom (HotKeyPlatform::GlobalAddAtom). Where the system has no
// such table (Linux), the identifier only has to be the same for the same name within the
// program, so this table, the program's own, stands in for it.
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

}  // namespace hayamiru::core
