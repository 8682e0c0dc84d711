// The program's own atom table, which gives the hot key its registration identifier.

#include <gtest/gtest.h>

#include <cstdint>

#include "hayamiru/core/atom_table.h"

namespace hayamiru::tests {
namespace {

TEST(AtomTable, OneAtomPerNameCountedUntilItsLastReferenceGoes) {
  core::AtomTable atoms;
  const std::uint16_t first = atoms.add("Hayamiru");
  EXPECT_GE(first, 0xC000);
  EXPECT_EQ(atoms.add("HAYAMIRU"), first);  // names match without regard to case
  const std::uint16_t other = atoms.add("Other");
  EXPECT_NE(other, first);

  atoms.remove(first);
  EXPECT_EQ(atoms.add("Hayamiru"), first);  // one reference was still there
  atoms.remove(first);
  atoms.remove(first);
  atoms.remove(first);  // one too many: ignored
  atoms.add("Third");   // may take the freed value
  EXPECT_NE(atoms.add("Hayamiru"), other);
}

}  // namespace
}  // namespace hayamiru::tests
